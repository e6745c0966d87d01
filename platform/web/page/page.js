// Wires the page: runs the program at once and again on request, answers its pause with a key or
// a tap on the console, and answers the key box as it is typed in.
(function () {
  'use strict';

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
  var hint = document.getElementById('console-hint');

  // What the page saw of the current run, for anyone who wants the bytes rather than the text.
  var state = (window.orderedSetDemo = {
    phase: 'starting', // running, paused, exited, failed, and without WebAssembly unable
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
        // A drag across the console selects its text, and Ctrl+C (Cmd+C) copies it: the learner
        // is reading, not answering. A click or a tap with nothing selected answers.
        var selecting = !window.getSelection().isCollapsed;
        if (event.type === 'keydown') {
          var copying = (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'c';
          if (silentKeys.indexOf(event.key) >= 0 || (copying && selecting)) {
            return;
          }
          event.preventDefault();
        } else if (selecting) {
          return;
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

  // Each line with its bytes under it, drawn only while the hex view shows: the run's lines come
  // first, and most learners never tick the box.
  function noLines() {
    return [];
  }
  var shownLines = noLines; // the current run's lines, each with its hex, when asked
  function drawHex() {
    hexView.replaceChildren.apply(hexView, shownLines().map(function (line) {
      var pair = document.createElement('div');
      var shown = document.createElement('span');
      shown.className = 'text';
      shown.lang = 'zh-CN';
      shown.textContent = line.text;
      var hex = document.createElement('span');
      hex.className = 'bytes';
      hex.textContent = line.hex;
      pair.append(shown, hex);
      return pair;
    }));
  }

  // What the page says of the run's end, under the program's lines, in the page's language.
  var statusNote = null; // [key, parameters]
  function writeStatusNote(element) {
    element.className = 'status-note';
    return pageText.fill(element, statusNote[0], statusNote[1]);
  }

  // An error's message, as the browser's script engine words it: in English.
  function browsersWords(error) {
    return pageText.value(String(error), 'en');
  }

  // The note on the run takes the status line's place: the run went no further, and there is no
  // pause to answer.
  function failed(phase, note) {
    setPhase(phase);
    hint.hidden = true;
    statusNote = note;
    statusLine.replaceChildren(writeStatusNote(document.createElement('span')));
  }

  // Which hint the console has: how to answer the pause, or, once the program has ended, how to
  // run it again.
  function useHint(key) {
    hint.hidden = false;
    hint.dataset.text = key;
    pageText.write(hint);
  }

  function start() {
    useHint('consoleHint');
    statusNote = null;
    runAgain.disabled = true;
    output.textContent = '';
    shownLines = noLines;
    hexView.replaceChildren();
    statusLine.textContent = '';
    state.output = new Uint8Array(0);
    state.mainReturned = false;
    state.status = null;
    state.errors = '';
    setPhase('running');
    programConsole
      .run({
        show: function (text, lines, bytes) {
          output.textContent = text;
          shownLines = lines;
          if (showHex.checked) {
            drawHex();
          }
          state.output = bytes;
        },
        problem: function (text) {
          state.errors += text;
          // The program's own words, as its console shows them.
          var line = pageText.value(text, 'zh-CN');
          line.className = 'stderr';
          statusLine.appendChild(line);
        },
        pause: waitForKey,
        returned: function () {
          state.mainReturned = true;
        },
        exit: function (status) {
          state.status = status;
          statusNote = ['exited', { status: String(status) }];
          statusLine.appendChild(writeStatusNote(document.createElement('span')));
          setPhase('exited');
          useHint('consoleHintEnded');
          runAgain.disabled = false;
          startExplorer();
        },
        unprepared: function (error) {
          failed('failed', ['notPrepared', { error: browsersWords(error) }]);
          explorerCannotRun();
          runAgain.disabled = false;
        },
      })
      .catch(function (error) {
        failed('failed', ['couldNotRun', { error: browsersWords(error) }]);
        runAgain.disabled = false;
        startExplorer();
      });
  }

  // Without WebAssembly neither the program nor the explorer can run: the console and the views
  // say so, in the page's language, and the rest of the page (the paste reader) works as ever.
  function cannotRun() {
    failed('unable', ['noWebAssembly']);
    explorerCannotRun();
  }

  // The explorer's sets are instances of the program's module: where it cannot run, neither can
  // they, and the views say so instead of waiting for them.
  function explorerCannotRun() {
    [gbkView, utf8View].forEach(function (view) {
      var note = document.createElement('p');
      note.className = 'preparing';
      note.dataset.text = 'explorerCannotRun';
      view.replaceChildren(pageText.write(note));
    });
  }

  // The bytes in hex take the text's place, each line's under the line.
  showHex.addEventListener('change', function () {
    if (showHex.checked) {
      drawHex();
    }
    hexView.hidden = !showHex.checked;
    output.hidden = showHex.checked;
  });
  // The new run's pause is answered at the console: the focus goes there, for the keyboard's user.
  runAgain.addEventListener('click', function () {
    start();
    consoleBox.focus({ preventScroll: true });
  });

  // The explorer's sets live in an instance of the module of their own, whose main never runs. It
  // starts once the program has had its turn: the program's lines come first.
  // Should a key be more than the instance can hold, the instance that failed is left behind, the
  // view says so, and the next key is asked of a fresh one.
  var explorer = null; // the instance, once it is ready
  function newExplorer(first) {
    explorer = null;
    createOrderedSetDemo(programConsole.fromCompiledModule({
      // What a failing instance says goes into the view's message, not the browser's console.
      print: function () {},
      printErr: function () {},
    })).then(function (module) {
      explorer = module;
      if (first) {
        explore();
        document.body.dataset.explorer = 'ready';
      }
    });
  }
  function explore() {
    if (explorer === null) {
      return; // the views say they are being prepared, and the first answer follows
    }
    state.explored = boundsExplorer.show(explorer, keyBox.value, gbkView, utf8View);
    if (state.explored.gbk.failed || state.explored.utf8.failed) {
      newExplorer(false);
    }
  }
  var explorerStarted = false;
  function startExplorer() {
    if (explorerStarted) {
      return;
    }
    explorerStarted = true;
    keyBox.addEventListener('input', explore);
    newExplorer(true);
  }

  // In the other language: the page's note on the run, and the views' answers for the key.
  pageText.onChange(function () {
    var note = statusLine.querySelector('.status-note');
    if (note && statusNote) {
      writeStatusNote(note);
    }
    explore();
  });

  if (programConsole.canRun) {
    start();
  } else {
    cannotRun();
  }
  // A box that the browser filled again (on a reload, say) is read at once.
  pasteView.readNow();
})();
