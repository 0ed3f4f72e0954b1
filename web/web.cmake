# The browser build (emscripten). scripts/web.sh builds the libraries into a
# sysroot of their own and passes it as INK_WEB_SYSROOT; nothing is taken
# from the host's include or library folders.
set(INK_WEB_SYSROOT "" CACHE PATH "the sysroot scripts/web.sh builds the libraries into")
if(NOT INK_WEB_SYSROOT OR NOT EXISTS "${INK_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "INK_WEB_SYSROOT='${INK_WEB_SYSROOT}' holds no libraries: build with bash scripts/web.sh")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(S ${INK_WEB_SYSROOT})
add_library(ink_deps INTERFACE)
target_include_directories(ink_deps SYSTEM INTERFACE ${S}/include ${S}/include/SDL2)
# Archives by path: -lSDL2_mixer would silently become emscripten's own
# downloading port.
target_link_libraries(ink_deps INTERFACE ${S}/lib/libSDL2_ttf.a ${S}/lib/libSDL2_mixer.a ${S}/lib/libSDL2_image.a
                                         ${S}/lib/libSDL2.a ${S}/lib/libfreetype.a ${S}/lib/libpng16.a ${S}/lib/libz.a
                                         ${S}/lib/libbox2d.a ${S}/lib/libsqlite3.a)
# C++ exceptions are caught (CLI11, JSON parsing): emscripten's default
# would abort on the first throw.
target_compile_options(ink_deps INTERFACE -fexceptions)
# The coroutine types come from <experimental/coroutine> here (see
# platform/coroutine.h); clang 14 warns that it will stop looking there.
target_compile_options(ink_deps INTERFACE -Wno-deprecated-experimental-coroutine)
target_link_options(ink_deps INTERFACE -fexceptions)
add_library(CLI11::CLI11 INTERFACE IMPORTED)

# ink_web_site(target): links the game for the page and writes the site
# (index.html, .js, .wasm, the packed assets, manifest, service worker,
# icons) to build-web/site.
function(ink_web_site target)
  set(web ${CMAKE_SOURCE_DIR}/web)
  set(staged ${CMAKE_BINARY_DIR}/web-assets)
  set(site ${INK_WEB_SITE_DIR})
  if(NOT site)
    get_filename_component(site ${CMAKE_BINARY_DIR}/../site ABSOLUTE)
  endif()
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  # The assets as the page needs them: JSON without spaces, no solver report.
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/web-assets.stamp
    COMMAND ${Python3_EXECUTABLE} ${web}/stage_assets.py ${CMAKE_SOURCE_DIR}/assets ${staged}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/web-assets.stamp
    DEPENDS ${asset_files} ${web}/stage_assets.py
    COMMENT "Staging the assets for the page")
  add_custom_target(${target}_assets DEPENDS ${CMAKE_BINARY_DIR}/web-assets.stamp)
  add_dependencies(${target} ${target}_assets)

  set_target_properties(${target} PROPERTIES SUFFIX ".html" LINK_DEPENDS
                                              "${web}/shell.html;${web}/pre.js;${web}/library_funcs.json;${CMAKE_BINARY_DIR}/web-assets.stamp")
  target_link_options(
    ${target}
    PRIVATE
    "SHELL:--shell-file ${web}/shell.html"
    "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--preload-file ${staged}@/assets"
    -lidbfs.js
    # Web GET requests go through the browser's fetch (platform/web.cpp).
    -sFETCH=1
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1
    -sMIN_WEBGL_VERSION=1
    -sMAX_WEBGL_VERSION=2
    # Debian's emcc crashes minifying the page.
    -sMINIFY_HTML=0
    # SDL's web audio resumes the audio context on the first touch with
    # $autoResumeAudioContext and $dynCall, which emscripten would otherwise
    # drop (read from a file: a '$' would not survive the shell).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library_funcs.json
    "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']")

  # Binaryen's -Oz over the linked game (code compiled and linked at -O2):
  # some 30 KB less for every first visit to download gzip-compressed, the
  # frames as quick. (emcc's own -Oz link comes out larger once compressed.)
  find_program(INK_WASM_OPT wasm-opt REQUIRED)
  add_custom_command(
    TARGET ${target}
    POST_BUILD
    COMMAND ${INK_WASM_OPT} -Oz --enable-mutable-globals $<TARGET_FILE_DIR:${target}>/${target}.wasm -o
            $<TARGET_FILE_DIR:${target}>/${target}.wasm
    COMMENT "Shrinking the game's wasm")

  add_custom_target(
    ${target}_site ALL
    COMMAND ${Python3_EXECUTABLE} ${web}/make_site.py --build $<TARGET_FILE_DIR:${target}> --name ${target} --web ${web}
            --site ${site}
    DEPENDS ${target} ${web}/make_site.py ${web}/sw.js ${web}/make_icons.py
    COMMENT "Writing the site to ${site}")
endfunction()
