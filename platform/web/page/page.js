// Wires the page: runs the program at once and again on request, answers its pause with a key or
// a tap on the console, and answers the key box as it is typed in.
'use strict';

(function () {
  var consoleBox = document.getElementById('console');
  var output = document.getElementById('output');
  var hexView = document.getElementById('hex');
  var prompt = document.getElementById('prompt');
  var statusLine = document.getElementById('status');
  var runAgain = document.getElementById('run-again');
  var showHex = document.getElementById('show-hex');
  var keyBox = document.getElementById('key');
  var gbkView = document.getElementById('gbk-view');
  var utf8View = document.getElementById('utf8-view');

  // What the page saw of the current run, for anyone who wants the bytes rather than the text.
  var state = (window.orderedSetDemo = {
    phase: 'starting', // running, paused, exited, failed
    output: new Uint8Array(0),
    mainReturned: false,
    promptShownAt: null,
    status: null,
    errors: '',
    explored: null,
  });

  function setPhase(phase) {
    state.phase = phase;
    document.body.dataset.phase = phase;
  }

  // Keys that type nothing on their own do not answer the pause, as in a console; Tab still moves
  // the focus on, so that the page can be left by keyboard.
  var silentKeys = ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'Tab', 'Fn'];

  function waitForKey() {
    return new Promise(function (resolve) {
      function done(event) {
        if (event.type === 'keydown') {
          if (silentKeys.indexOf(event.key) >= 0) {
            return;
          }
          event.preventDefault();
        }
        consoleBox.removeEventListener('keydown', done);
        consoleBox.removeEventListener('click', done);
        prompt.hidden = true;
        setPhase('running');
        resolve();
      }
      prompt.hidden = false;
      // For the benchmark: the moment the last line and the prompt are on the page.
      state.promptShownAt = performance.now();
      setPhase('paused');
      setTimeout(startExplorer, 0);
      consoleBox.addEventListener('keydown', done);
      consoleBox.addEventListener('click', done);
      // Nothing else has the focus yet: the key goes to the console, as it would at a real one.
      if (document.activeElement === document.body || document.activeElement === null) {
        consoleBox.focus({ preventScroll: true });
      }
    });
  }

  function start() {
    runAgain.disabled = true;
    output.textContent = '';
    hexView.textContent = '';
    statusLine.textContent = '';
    state.output = new Uint8Array(0);
    state.mainReturned = false;
    state.status = null;
    state.errors = '';
    setPhase('running');
    programConsole
      .run({
        show: function (text, hex, bytes) {
          output.textContent = text;
          hexView.textContent = hex;
          state.output = bytes;
        },
        problem: function (text) {
          state.errors += text;
          var line = document.createElement('span');
          line.className = 'stderr';
          line.textContent = text;
          statusLine.appendChild(line);
        },
        pause: waitForKey,
        returned: function () {
          state.mainReturned = true;
        },
        exit: function (status) {
          state.status = status;
          statusLine.appendChild(
            document.createTextNode('The program ended with exit status ' + status + '.'));
          setPhase('exited');
          runAgain.disabled = false;
          startExplorer();
        },
      })
      .catch(function (error) {
        setPhase('failed');
        statusLine.textContent = 'The program could not run here: ' + error;
        runAgain.disabled = false;
        startExplorer();
      });
  }

  showHex.addEventListener('change', function () {
    hexView.hidden = !showHex.checked;
  });
  runAgain.addEventListener('click', start);

  // The explorer's sets live in an instance of the module of their own, whose main never runs. It
  // starts once the program has had its turn: the program's lines come first.
  var explorerStarted = false;
  function startExplorer() {
    if (explorerStarted) {
      return;
    }
    explorerStarted = true;
    createOrderedSetDemo({}).then(function (module) {
      function explore() {
        state.explored = boundsExplorer.show(module, keyBox.value, gbkView, utf8View);
      }
      keyBox.addEventListener('input', explore);
      explore();
      document.body.dataset.explorer = 'ready';
    });
  }

  start();
})();
