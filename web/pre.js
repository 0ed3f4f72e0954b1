// Runs inside the game's module before main: keeps the player's progress in
// IndexedDB, and lets one page at a time own it.
//
// The game's file system lives in memory. Its data folder is mounted on
// IndexedDB and loaded before main runs (so the store opens on the saved
// file); the game asks for a write-back after every committed change
// (Module.inkPersist), and the page writes back when it is hidden or closed.
// Write-backs never overlap: a request during one runs once more after it.
//
// Several pages (two tabs, a tab and the installed home-screen app) share one
// IndexedDB. A write-back copies the page's whole folder over it, so a page
// holding an older copy would erase what another page saved. The page that
// holds the Web Lock "inkshield-save" owns the save; any other page loads
// the saved progress to show it, never writes back, and the game tells the
// player it is open elsewhere (Module.inkSaveOwner false). The waiting page
// asks for the lock too: once the owner closes, it reloads the folder from
// IndexedDB and owns the save from then on (Module.inkSaveTakenOver).
// A folder that could not be loaded is never written back either: that would
// replace the player's saved progress with an empty one.
var INK_DATA_DIR = '/inkshield';
var INK_SAVE_LOCK = 'inkshield-save';

// Calls owned(true) once this page owns the save, owned(false) when another
// page does (and then takeOver() later, once it is this page's).
function inkClaimSave(owned, takeOver) {
  var locks = typeof navigator !== 'undefined' && navigator.locks;
  if (!locks || typeof locks.request !== 'function') {
    // Without Web Locks (an old browser, a page outside a secure context)
    // there is no other page to keep out: this one saves.
    owned(true);
    return;
  }
  var holdForever = function() { return new Promise(function() {}); };
  var answered = false;
  locks.request(INK_SAVE_LOCK, {ifAvailable: true}, function(lock) {
    answered = true;
    if (lock) {
      owned(true);
      return holdForever();
    }
    owned(false);
    locks.request(INK_SAVE_LOCK, function() {
      takeOver();
      return holdForever();
    });
    return undefined;
  }).catch(function(e) {
    console.warn('inkshield: cannot take the save lock: ' + e);
    if (!answered) owned(true);
  });
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function inkLoadSavedFiles() {
  var persistent = typeof indexedDB !== 'undefined';
  try {
    FS.mkdir(INK_DATA_DIR);
    if (persistent) FS.mount(IDBFS, {}, INK_DATA_DIR);
  } catch (e) {
    persistent = false;
    console.warn('inkshield: cannot mount the saved folder: ' + e);
  }
  if (!persistent) {
    console.warn('inkshield: no IndexedDB; progress lasts for this visit only');
    return;
  }
  addRunDependency('ink-saved-files');
  inkClaimSave(function(owner) {
    Module['inkSaveOwner'] = owner;
    if (!owner) console.info('inkshield: the game is open in another page, which keeps the progress');
    FS.syncfs(true, function(err) {
      if (err) {
        // Nothing is written back over what could not be read.
        Module['inkSaveLoadFailed'] = true;
        console.error('inkshield: cannot read the saved progress: ' + err);
      }
      Module['inkPersistentDir'] = INK_DATA_DIR;
      removeRunDependency('ink-saved-files');
    });
  }, function takeOver() {
    // The owner has closed: load what it saved, then save from here on.
    FS.syncfs(true, function(err) {
      if (err) {
        console.error('inkshield: cannot read the saved progress: ' + err);
        return;
      }
      Module['inkSaveOwner'] = true;
      Module['inkSaveTakenOver'] = true;
      console.info('inkshield: the other page has closed; this page keeps the progress now');
    });
  });
});

(function() {
  var running = false;
  var again = false;
  var waiters = [];

  function mayWrite() {
    return Module['inkPersistentDir'] && Module['inkSaveOwner'] !== false && !Module['inkSaveLoadFailed'] && !ABORT;
  }

  function persist() {
    if (!mayWrite()) return Promise.resolve();
    var done = new Promise(function(resolve) { waiters.push(resolve); });
    if (running) {
      again = true;
      return done;
    }
    running = true;
    var settled = waiters;
    waiters = [];
    FS.syncfs(false, function(err) {
      if (err) console.warn('inkshield: cannot save the progress: ' + err);
      running = false;
      settled.forEach(function(resolve) { resolve(); });
      if (again) {
        again = false;
        persist();
      }
    });
    return done;
  }

  // Called by the game after each commit; resolves once the copy in
  // IndexedDB holds it (tests wait for that).
  Module['inkPersist'] = persist;

  // Storage a browser keeps only on a best-effort basis may be cleared when
  // the device runs short of space; at the first saved win the page asks for
  // it to be kept (once a visit). A refusal changes nothing else.
  var askedToKeep = false;
  Module['inkKeepProgress'] = function() {
    if (askedToKeep || !mayWrite()) return;
    askedToKeep = true;
    var storage = typeof navigator !== 'undefined' && navigator.storage;
    if (!storage || typeof storage.persist !== 'function') return;
    storage.persisted()
        .then(function(already) { return already || storage.persist(); })
        .then(function(kept) {
          Module['inkProgressKept'] = kept;
          console.info(kept ? 'inkshield: the browser keeps the saved progress' :
                              'inkshield: the browser may clear the saved progress when short of space');
        })
        .catch(function(e) { console.warn('inkshield: cannot ask to keep the progress: ' + e); });
  };

  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') persist();
    });
    window.addEventListener('pagehide', persist);
  }
})();
