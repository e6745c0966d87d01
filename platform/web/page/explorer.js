// The explorer of bounds: asks the sets that the module keeps for this (the program's type, its five
// names, as GBK and as UTF-8 bytes) for lower_bound, upper_bound and equal_range of a key's bytes,
// and draws the answer: the names in order with their bytes, the key where it would go, and the
// bounds marked [ and ), as the lessons mark them.
'use strict';

var boundsExplorer = (function () {
  var GBK_NAMES = 0;
  var UTF8_NAMES = 1;
  var gbk = new TextDecoder('gbk');
  var utf8 = new TextDecoder('utf-8');

  var hex = programConsole.hex;

  // The set's names and its four answers for the key's bytes, from the module.
  function ask(module, set, key) {
    var size = module._explorer_size(set);
    var scratch = module._malloc(4 * 4 + 4 + Math.max(key.length, 1));
    var answers = scratch;
    var lengthAt = scratch + 16;
    var keyAt = scratch + 20;
    try {
      var names = [];
      for (var position = 0; position < size; position++) {
        var at = module._explorer_name(set, position, lengthAt);
        var length = module.HEAPU32[lengthAt >> 2];
        names.push(module.HEAPU8.slice(at, at + length));
      }
      module.HEAPU8.set(key, keyAt);
      if (module._explorer_bounds(set, keyAt, key.length, answers) !== 0) {
        throw new Error('the module has no set number ' + set);
      }
      var a = answers >> 2;
      return {
        names: names,
        lower: module.HEAP32[a],
        upper: module.HEAP32[a + 1],
        first: module.HEAP32[a + 2],
        second: module.HEAP32[a + 3],
      };
    } finally {
      module._free(scratch);
    }
  }

  function cell(row, text, className) {
    var element = document.createElement('td');
    element.textContent = text;
    if (className) {
      element.className = className;
    }
    row.appendChild(element);
    return element;
  }

  function marks(position, answer) {
    var text = '';
    if (position === answer.lower) {
      text += '[';
    }
    if (position === answer.upper) {
      text += ')';
    }
    return text;
  }

  function said(position, answer) {
    var what = [];
    if (position === answer.lower) {
      what.push('lower_bound');
    }
    if (position === answer.upper) {
      what.push('upper_bound');
    }
    return what.join(', ');
  }

  // A table: one row per name and one for end(), the marks before them, the key's own row where
  // the key would be inserted (a key in the set is found at its element instead).
  function draw(container, answer, key, decode) {
    var table = document.createElement('table');
    table.className = 'bounds';
    var head = table.createTHead().insertRow();
    ['', 'element', 'bytes', ''].forEach(function (title) {
      var th = document.createElement('th');
      th.scope = 'col';
      th.textContent = title;
      head.appendChild(th);
    });
    var body = table.createTBody();
    var size = answer.names.length;
    var found = answer.upper > answer.lower;
    for (var position = 0; position <= size; position++) {
      if (!found && position === answer.lower) {
        var keyRow = body.insertRow();
        keyRow.className = 'key';
        cell(keyRow, '');
        cell(keyRow, 'key ' + (key.length ? decode(key) : '(empty)'));
        cell(keyRow, hex(key), 'bytes');
        cell(keyRow, 'would go here');
      }
      var row = body.insertRow();
      row.dataset.position = String(position);
      cell(row, marks(position, answer), 'mark');
      cell(row, position < size ? decode(answer.names[position]) : 'end()');
      cell(row, position < size ? hex(answer.names[position]) : '', 'bytes');
      cell(row, said(position, answer));
      if (position === answer.lower || position === answer.upper) {
        row.className = 'bound';
      }
    }
    container.replaceChildren(table);
    var summary = document.createElement('p');
    summary.className = 'summary';
    var count = answer.second - answer.first;
    summary.textContent = 'equal_range: [' + name(answer, answer.first) + ', ' +
      name(answer, answer.second) + '), count ' + count + (found ? ': the key is in the set' :
      ': the key is not in the set');
    function name(a, position) {
      return position < a.names.length ? decode(a.names[position]) : 'end()';
    }
    container.appendChild(summary);
  }

  function refuse(container, message) {
    var paragraph = document.createElement('p');
    paragraph.className = 'error';
    paragraph.setAttribute('role', 'alert');
    paragraph.textContent = message;
    container.replaceChildren(paragraph);
  }

  // Answers for the key's text in both views; returns the answers, for the tests to read.
  function show(module, text, gbkView, utf8View) {
    var results = { gbk: null, utf8: null };
    var encoded = gbkEncoder.encode(text);
    if (encoded.bytes) {
      results.gbk = ask(module, GBK_NAMES, encoded.bytes);
      results.gbk.key = encoded.bytes;
      draw(gbkView, results.gbk, encoded.bytes, function (bytes) {
        return gbk.decode(bytes);
      });
    } else {
      var code = encoded.missing.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
      results.gbk = { missing: encoded.missing };
      refuse(gbkView, '“' + encoded.missing + '” (U+' + code + ') is not in code page 936 ' +
        '(GBK), so this key has no GBK bytes and the set cannot be asked.');
    }
    var utf8Key = new TextEncoder().encode(text);
    results.utf8 = ask(module, UTF8_NAMES, utf8Key);
    draw(utf8View, results.utf8, utf8Key, function (bytes) {
      return utf8.decode(bytes);
    });
    return results;
  }

  return { show: show };
})();
