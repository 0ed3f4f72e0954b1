// Runs inside the game's module before main: keeps the player's progress in
// IndexedDB.
//
// The game's file system lives in memory. Its data folder is mounted on
// IndexedDB and loaded before main runs (so the store opens on the saved
// file); the game asks for a write-back after every committed change
// (Module.inkPersist), and the page writes back when it is hidden or closed.
// Write-backs never overlap: a request during one runs once more after it.
var INK_DATA_DIR = '/inkshield';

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
  FS.syncfs(true, function(err) {
    if (err) {
      // The folder stays mounted: the next write-back makes a fresh copy.
      console.warn('inkshield: cannot read the saved progress: ' + err);
    }
    Module['inkPersistentDir'] = INK_DATA_DIR;
    removeRunDependency('ink-saved-files');
  });
});

(function() {
  var running = false;
  var again = false;
  var waiters = [];

  function persist() {
    if (!Module['inkPersistentDir'] || ABORT) return Promise.resolve();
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
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') persist();
    });
    window.addEventListener('pagehide', persist);
  }
})();
