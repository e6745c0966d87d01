// The command interpreter of the page, which the program's system() reaches (system.cpp). It knows
// one command, "pause", as the program's home console does: the page shows its prompt and waits
// for a key or a tap, and only then does system() return and the program go on. The wait is the
// page's Module.pause(), a function that returns a promise; while it is pending, the program's
// call stack is set aside (Asyncify) and the page stays responsive.
mergeInto(LibraryManager.library, {
  page_command__deps: ['$Asyncify'],
  page_command: function (command) {
    // system(NULL) asks whether there is an interpreter at all.
    if (!command) {
      return 1;
    }
    // The command's bytes read here, not through a helper of the runtime: emscripten's versions
    // differ in how a library names such a helper among what it needs.
    var text = new TextDecoder().decode(HEAPU8.subarray(command, HEAPU8.indexOf(0, command)));
    if (text.trim().toLowerCase() !== 'pause' || typeof Module['pause'] !== 'function') {
      var message = "'" + text + "' is not a command this page knows.\n";
      if (typeof Module['stderr'] === 'function') {
        Module['stderr'](new TextEncoder().encode(message));
      }
      return 1;
    }
    return Asyncify.handleSleep(function (wakeUp) {
      Promise.resolve(Module['pause']()).then(
        function () {
          wakeUp(0);
        },
        function () {
          wakeUp(1);
        }
      );
    });
  },
});
