// The console: runs the program in a fresh instance of the module, keeps every byte it writes to
// standard output, and shows them decoded as code page 936, the way a Chinese Windows console
// shows them. The bytes are decoded anew as a whole after each write, so a character whose two
// bytes came in two writes is still one character.
var programConsole = (function () {
  'use strict';

  var gbk = new TextDecoder('gbk');

  // The bytes cut after each line feed; a last line without one is kept as it is.
  function linesOf(bytes) {
    var lines = [];
    var start = 0;
    for (var i = 0; i < bytes.length; i++) {
      if (bytes[i] === 0x0a) {
        lines.push(bytes.subarray(start, i + 1));
        start = i + 1;
      }
    }
    if (start < bytes.length) {
      lines.push(bytes.subarray(start));
    }
    return lines;
  }

  // Bytes as the console's hex view and the explorer show them: two digits each, upper case.
  function hex(bytes) {
    return Array.from(bytes, function (byte) {
      return byte.toString(16).toUpperCase().padStart(2, '0');
    }).join(' ');
  }

  // Each line as the console shows it, with its bytes in hex under it.
  function hexLines(bytes) {
    return linesOf(bytes).map(function (line) {
      return { text: gbk.decode(line), hex: hex(line) };
    });
  }

  // Starts one run. `view` gets the text of standard output after each write, with a function that
  // gives each line's text and hex (show), what the program wrote to standard error (problem), the
  // request to wait (pause, which returns a promise), main's return (returned), the exit status
  // (exit), and the error of a module that the browser could not prepare (unprepared).
  function run(view) {
    var chunks = [];
    var length = 0;
    var everything = new Uint8Array(0);

    function written(bytes) {
      chunks.push(bytes);
      length += bytes.length;
      everything = new Uint8Array(length);
      var at = 0;
      chunks.forEach(function (chunk) {
        everything.set(chunk, at);
        at += chunk.length;
      });
      // The hex of every line is made only when a view asks for it: few learners tick the box.
      view.show(gbk.decode(everything), function () {
        return hexLines(everything);
      }, everything);
    }

    return createOrderedSetDemo(fromCompiledModule({
      stdout: written,
      stderr: function (bytes) {
        view.problem(gbk.decode(bytes));
      },
      pause: view.pause,
      onExit: view.exit,
      printErr: function (text) {
        view.problem(text + '\n');
      },
      unprepared: view.unprepared,
    })).then(function (module) {
      return module.ccall('main', 'number', [], [], { async: true }).then(function (status) {
        view.returned(status);
        // The C runtime's own end: it flushes what is left and reports the status through onExit.
        try {
          module._exit(status);
        } catch (end) {
          if (!(end && end.name === 'ExitStatus')) {
            throw end;
          }
        }
      });
    });
  }

  // The settings that make an instance from the module that the page's script compiles once,
  // instead of decoding and compiling the WebAssembly anew for each instance. A module the browser
  // would not compile or instantiate goes to settings.unprepared, in the page's words: the
  // runtime's printErr is for the program's.
  function fromCompiledModule(settings) {
    settings.instantiateWasm = function (imports, receive) {
      orderedSetDemoWasm
        .then(function (compiled) {
          // At once, not through the asynchronous instantiate: a compiled module's instance is
          // quick to make, and a task between here and main would let the browser lay out and
          // paint the page with an empty console before the program's lines.
          receive(new WebAssembly.Instance(compiled, imports), compiled);
        })
        .catch(function (error) {
          if (settings.unprepared) {
            settings.unprepared(error);
          }
        });
      return {};
    };
    return settings;
  }

  return {
    run: run,
    hex: hex,
    fromCompiledModule: fromCompiledModule,
    // False in a browser without WebAssembly, where no instance can be made: the page's script
    // then compiled nothing, and the runtime must not be called at all.
    canRun: orderedSetDemoWasm !== null,
  };
})();
