// The console: runs the program in a fresh instance of the module, keeps every byte it writes to
// standard output, and shows them decoded as code page 936, the way a Chinese Windows console
// shows them. The bytes are decoded anew as a whole after each write, so a character whose two
// bytes came in two writes is still one character.
'use strict';

var programConsole = (function () {
  var gbk = new TextDecoder('gbk');

  function hexLines(bytes) {
    var lines = [];
    var line = [];
    bytes.forEach(function (byte) {
      line.push(byte.toString(16).toUpperCase().padStart(2, '0'));
      if (byte === 0x0a) {
        lines.push(line.join(' '));
        line = [];
      }
    });
    if (line.length > 0) {
      lines.push(line.join(' '));
    }
    return lines.join('\n');
  }

  // Starts one run. `view` gets the text and hex of standard output after each write (show), what
  // the program wrote to standard error (problem), the request to wait (pause, which returns a
  // promise), main's return (returned) and the exit status (exit).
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
      view.show(gbk.decode(everything), hexLines(everything), everything);
    }

    return createOrderedSetDemo({
      stdout: written,
      stderr: function (bytes) {
        view.problem(gbk.decode(bytes));
      },
      pause: view.pause,
      onExit: view.exit,
      printErr: function (text) {
        view.problem(text + '\n');
      },
    }).then(function (module) {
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

  return { run: run };
})();
