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

  var text = pageText.text;
  var value = pageText.value;

  // The key as the views show it: quoted, so that its ends and spaces show, and for a long key its
  // first characters and how many there are in all. The key's text is the learner's, not the
  // page's: a value, in the lang of the key box.
  function quoted(key) {
    var characters = Array.from(key);
    if (characters.length <= SHOWN) {
      return text('quotedKey', { text: value(key, 'zh-CN') });
    }
    return text('quotedLongKey', { text: value(characters.slice(0, SHOWN).join(''), 'zh-CN'),
                                   count: characters.length.toLocaleString('en') });
  }

  function shownHex(bytes) {
    if (bytes.length <= SHOWN) {
      return hex(bytes); // data: its cell says so
    }
    return text('longHex', { hex: hex(bytes.subarray(0, SHOWN)),
                             count: bytes.length.toLocaleString('en') });
  }

  // A name of the set, in its own lang, or end().
  function nameOf(answer, position, decode) {
    return position < answer.names.length ? value(decode(answer.names[position]), 'zh-CN') :
      value('end()');
  }

  // A cell of the page's words (a node made of the table), or of data (a string: names, bytes,
  // marks), which is no word of the page's.
  function cell(row, content, className, lang) {
    var element = document.createElement('td');
    if (typeof content === 'string') {
      element.textContent = content;
      element.translate = false;
      if (lang) {
        element.lang = lang;
      }
    } else {
      element.appendChild(content);
    }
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
  function draw(container, answer, key, typed, decode) {
    var table = document.createElement('table');
    table.className = 'bounds';
    var head = table.createTHead().insertRow();
    [null, 'columnElement', 'columnBytes', null].forEach(function (title) {
      var th = document.createElement('th');
      th.scope = 'col';
      if (title) {
        th.appendChild(text(title));
      }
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
        shown.appendChild(quoted(typed));
        cell(keyRow, shown, 'key-text');
        cell(keyRow, key.length ? shownHex(key) : text('noBytes'), 'bytes');
        cell(keyRow, text('keyGoesHere'));
      }
      var row = body.insertRow();
      row.dataset.position = String(position);
      cell(row, marks(position, answer), 'mark');
      if (position < size) {
        cell(row, decode(answer.names[position]), null, 'zh-CN');
      } else {
        cell(row, 'end()');
      }
      cell(row, position < size ? hex(answer.names[position]) : '', 'bytes');
      cell(row, said(position, answer));
      if (position === answer.lower || position === answer.upper) {
        row.className = 'bound';
      }
    }
    container.replaceChildren(table);
    var summary = document.createElement('p');
    summary.className = 'summary';
    summary.appendChild(text(found ? 'keyInTheSet' : 'keyNotInTheSet', {
      first: nameOf(answer, answer.first, decode),
      second: nameOf(answer, answer.second, decode),
      count: String(answer.second - answer.first),
    }));
    container.appendChild(summary);
    container.appendChild(walk(answer, quoted(typed), decode));
  }

  // What lower_bound and upper_bound asked the set's comparator, and how many times they compared:
  // a set of a few names answers in about three comparisons, not one per name.
  function walk(answer, key, decode) {
    var part = document.createElement('div');
    part.className = 'walk';
    [['lower_bound', answer.walk.lower], ['upper_bound', answer.walk.upper]].forEach(function (s) {
      var heading = document.createElement('h3');
      heading.appendChild(text(s[1].length === 1 ? 'comparedOnce' : 'comparedTimes',
                               { search: pageText.code(s[0]), count: String(s[1].length) }));
      var list = document.createElement('ol');
      s[1].forEach(function (q) {
        var element = nameOf(answer, q.element, decode);
        var item = document.createElement('li');
        item.appendChild(text('question', { left: q.keyFirst ? key : element,
                                            right: q.keyFirst ? element : key,
                                            answer: text(q.answer ? 'yes' : 'no') }));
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

  // The message for a character that GBK lacks: it names the character quoted with its code, or
  // by its code alone where it shows nothing by itself.
  function notInGbk(character) {
    var code = 'U+' + character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
    if (SHOWS_NOTHING.test(character)) {
      return text('invisibleNotInGbk', { code: code });
    }
    return text('notInGbk', { character: value(character, 'zh-CN'), code: code });
  }

  function refuse(container, message) {
    var paragraph = document.createElement('p');
    paragraph.className = 'error';
    paragraph.setAttribute('role', 'alert');
    paragraph.appendChild(message);
    container.replaceChildren(paragraph);
    return paragraph.textContent;
  }

  // One view's answer for the key's bytes, or, if the module cannot answer, a message that says so
  // in its place: never the answer for an earlier key. Returns the answer, or { failed: message }.
  function answerInView(module, set, view, key, typed, decode) {
    var answer;
    try {
      answer = ask(module, set, key);
    } catch (error) {
      return { failed: refuse(view, text('askFailed', {
        count: key.length.toLocaleString('en'),
        error: String(error && error.message || error),
      })) };
    }
    answer.key = key;
    draw(view, answer, key, typed, decode);
    return answer;
  }

  // Answers for the key's text in both views; returns the answers, for the tests to read.
  function show(module, typed, gbkView, utf8View) {
    var results = { gbk: null, utf8: null };
    var encoded = gbkEncoder.encode(typed);
    if (encoded.bytes) {
      results.gbk = answerInView(module, GBK_NAMES, gbkView, encoded.bytes, typed, function (b) {
        return gbk.decode(b);
      });
    } else {
      results.gbk = { missing: encoded.missing };
      refuse(gbkView, notInGbk(encoded.missing));
    }
    results.utf8 = answerInView(module, UTF8_NAMES, utf8View, new TextEncoder().encode(typed),
                                typed, function (b) {
                                  return utf8.decode(b);
                                });
    return results;
  }

  return { show: show };
})();
