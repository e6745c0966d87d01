// The explorer of bounds: asks the sets that the module keeps for this (the program's type, its
// names, as GBK and as UTF-8 bytes) for lower_bound, upper_bound and equal_range of a key's bytes,
// and draws the answer: the names in order with their bytes, the key where it would go, and the
// bounds marked [ and ), as the lessons mark them.
var boundsExplorer = (function () {
  'use strict';

  var GBK_NAMES = 0;
  var UTF8_NAMES = 1;
  var LOWER_BOUND = 0;
  var UPPER_BOUND = 1;
  // A set of a few names asks about three questions a search; room for many more than its tree has.
  var MOST_QUESTIONS = 16;
  // A key longer than this shows its first characters and bytes only, and how many there are.
  var SHOWN = 48;
  var gbk = new TextDecoder('gbk');
  var utf8 = new TextDecoder('utf-8');

  var hex = programConsole.hex;

  // The set's names and its four answers for the key's bytes, from the module.
  function ask(module, set, key) {
    var size = module._explorer_size(set);
    var questionsSize = 3 * 4 * MOST_QUESTIONS;
    var scratch = module._malloc(4 * 4 + 4 + questionsSize + Math.max(key.length, 1));
    if (scratch === 0) {
      throw new RangeError('no memory for a key of ' + key.length + ' bytes');
    }
    var answers = scratch;
    var lengthAt = scratch + 16;
    var questionsAt = scratch + 20;
    var keyAt = questionsAt + questionsSize;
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
      var answer = {
        names: names,
        lower: module.HEAP32[a],
        upper: module.HEAP32[a + 1],
        first: module.HEAP32[a + 2],
        second: module.HEAP32[a + 3],
        walk: {
          lower: questions(module, set, LOWER_BOUND, keyAt, key.length, questionsAt),
          upper: questions(module, set, UPPER_BOUND, keyAt, key.length, questionsAt),
        },
      };
      return answer;
    } finally {
      module._free(scratch);
    }
  }

  // The questions one search asked the set's comparator, in order.
  function questions(module, set, search, keyAt, keyLength, at) {
    var count = module._explorer_questions(set, search, keyAt, keyLength, at, MOST_QUESTIONS);
    if (count < 0 || count > MOST_QUESTIONS) {
      throw new Error('the module answered ' + count + ' questions');
    }
    var asked = [];
    for (var i = 0; i < count; i++) {
      var q = (at >> 2) + 3 * i;
      asked.push({ element: module.HEAP32[q], keyFirst: module.HEAP32[q + 1] === 1,
                   answer: module.HEAP32[q + 2] === 1 });
    }
    return asked;
  }

  // The key as the views show it: quoted, so that its ends and spaces show, and for a long key its
  // first characters and how many there are in all.
  function quoted(text) {
    var characters = Array.from(text);
    if (characters.length <= SHOWN) {
      return '“' + text + '”';
    }
    return '“' + characters.slice(0, SHOWN).join('') + '…” (' +
      characters.length.toLocaleString('en') + ' characters)';
  }

  function shownHex(bytes) {
    if (bytes.length <= SHOWN) {
      return hex(bytes);
    }
    return hex(bytes.subarray(0, SHOWN)) + ' … (' + bytes.length.toLocaleString('en') + ' bytes)';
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
    // One to a line: the column is then no wider than "lower_bound".
    return what.join('\n');
  }

  // A table: one row per name and one for end(), the marks before them, the key's own row where
  // the key would be inserted (a key in the set is found at its element instead).
  function draw(container, answer, key, text, decode) {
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
        // The key in a box of its own, as wide as the key up to a limit, so that the table makes
        // room for a short key on one line and only a longer one wraps.
        var shown = document.createElement('span');
        shown.textContent = quoted(text);
        cell(keyRow, '', 'key-text').appendChild(shown);
        cell(keyRow, key.length ? shownHex(key) : '(no bytes)', 'bytes');
        cell(keyRow, 'the key would go here');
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
    container.appendChild(walk(answer, quoted(text), decode));
  }

  // What lower_bound and upper_bound asked the set's comparator, and how many times: a set of a
  // few names answers in about three questions, not one per name.
  function walk(answer, key, decode) {
    var part = document.createElement('div');
    part.className = 'walk';
    [['lower_bound', answer.walk.lower], ['upper_bound', answer.walk.upper]].forEach(function (s) {
      var heading = document.createElement('h3');
      heading.textContent = s[0] + ' asked ' + s[1].length + ' question' +
        (s[1].length === 1 ? '' : 's');
      var list = document.createElement('ol');
      s[1].forEach(function (q) {
        var element = decode(answer.names[q.element]);
        var item = document.createElement('li');
        item.textContent = (q.keyFirst ? key + ' < ' + element : element + ' < ' + key) + '? ' +
          (q.answer ? 'yes' : 'no');
        list.appendChild(item);
      });
      part.append(heading, list);
    });
    return part;
  }

  // Characters that show nothing by themselves: white space, controls, format characters such as
  // the zero-width joiner, marks that go on the character before them, and the rest that fonts
  // draw as nothing. Quoted, a no-break space would read as an ordinary space.
  var SHOWS_NOTHING =
    /^[\p{White_Space}\p{Cc}\p{Cf}\p{Cs}\p{M}\p{Default_Ignorable_Code_Point}]$/u;

  // A character as a message names it: quoted with its code, or by its code alone where it shows
  // nothing by itself.
  function named(character) {
    var code = 'U+' + character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
    if (SHOWS_NOTHING.test(character)) {
      return code + ', a character that shows nothing by itself,';
    }
    return '“' + character + '” (' + code + ')';
  }

  function refuse(container, message) {
    var paragraph = document.createElement('p');
    paragraph.className = 'error';
    paragraph.setAttribute('role', 'alert');
    paragraph.textContent = message;
    container.replaceChildren(paragraph);
  }

  // One view's answer for the key's bytes, or, if the module cannot answer, a message that says so
  // in its place: never the answer for an earlier key. Returns the answer, or { failed: message }.
  function answerInView(module, set, view, key, text, decode) {
    var answer;
    try {
      answer = ask(module, set, key);
    } catch (error) {
      var failed = 'The set could not be asked for this key of ' +
        key.length.toLocaleString('en') + ' bytes (' + (error && error.message || error) + ').';
      refuse(view, failed);
      return { failed: failed };
    }
    answer.key = key;
    draw(view, answer, key, text, decode);
    return answer;
  }

  // Answers for the key's text in both views; returns the answers, for the tests to read.
  function show(module, text, gbkView, utf8View) {
    var results = { gbk: null, utf8: null };
    var encoded = gbkEncoder.encode(text);
    if (encoded.bytes) {
      results.gbk = answerInView(module, GBK_NAMES, gbkView, encoded.bytes, text, function (b) {
        return gbk.decode(b);
      });
    } else {
      results.gbk = { missing: encoded.missing };
      refuse(gbkView, named(encoded.missing) + ' is not in code page 936 (GBK), so this key has ' +
        'no GBK bytes and the set cannot be asked.');
    }
    results.utf8 = answerInView(module, UTF8_NAMES, utf8View, new TextEncoder().encode(text), text,
                                function (b) {
                                  return utf8.decode(b);
                                });
    return results;
  }

  return { show: show };
})();
