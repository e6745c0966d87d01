// The page in English or in Chinese. Every text it shows is a key of one table (strings.json, which
// the page's script holds as pageStrings), each in both languages; this writes them into the page
// in the reader's language and again whenever the reader switches.
//
// A text may hold `code`, shown as code, and {name}, a value given when it is shown. Code and
// values are not words of either language: they go into elements marked translate="no", so that
// everything else the page shows comes from the table (the page's tests check that it does).
var pageText = (function () {
  'use strict';

  var table = pageStrings;
  // The lang of each language, for the html element and for every text of the table.
  var tags = { en: 'en', zh: 'zh-CN' };
  var remembered = 'ordered-set-demo.language';
  var TOKEN = /`([^`]*)`|\{(\w+)\}/g;
  var root = document.documentElement;
  // Windows' own words, as the command interpreter of a Chinese Windows writes them (Wine's cmd
  // writes the dots without their spaces, docs/windows.md).
  var WINDOWS_CHINESE_PROMPT = '请按任意键继续. . .';

  // The facts of the program that the build wrote into the page: the key, how many names, as
  // English words ("five") and as numbers, which Chinese writes in its own numerals, and the
  // prompt of the pause, which is the pause's own English in either language; and the prompt that
  // the pause of a Chinese Windows writes in its place, which the hint names.
  function facts() {
    var count = current === 'zh' ? function (name) {
      return chineseNumber(Number(root.dataset[name + 'Number']));
    } : function (name) {
      return root.dataset[name + 'Names'];
    };
    return { key: value(root.dataset.key, 'zh-CN'), latin: count('latin'),
             chinese: count('chinese'), prompt: value(document.getElementById('prompt').textContent,
                                                      'en'),
             windowsPrompt: value(WINDOWS_CHINESE_PROMPT, 'zh-CN') };
  }

  // A count in Chinese numerals, up to 99 (五, 十二, 三十): more names than that are written in
  // digits.
  function chineseNumber(number) {
    var digits = '零一二三四五六七八九';
    if (!(number >= 0 && number < 100 && Math.floor(number) === number)) {
      return String(number);
    }
    if (number < 10) {
      return digits[number];
    }
    var tens = Math.floor(number / 10);
    var ones = number % 10;
    return (tens > 1 ? digits[tens] : '') + '十' + (ones > 0 ? digits[ones] : '');
  }

  // The reader's choice, if the page may remember one: a page from disk may have no storage, and
  // a browser that keeps none throws.
  function storedChoice() {
    try {
      var choice = window.localStorage.getItem(remembered);
      return Object.prototype.hasOwnProperty.call(tags, choice) ? choice : null;
    } catch (noStorage) {
      return null;
    }
  }

  function remember(language) {
    try {
      window.localStorage.setItem(remembered, language);
    } catch (noStorage) {
      // The switch still works for this visit.
    }
  }

  // The browser's languages in the reader's order: the first that is Chinese or English decides,
  // and with neither the page is in English.
  function browsersChoice() {
    var languages = navigator.languages && navigator.languages.length ? navigator.languages :
      [navigator.language || ''];
    for (var i = 0; i < languages.length; i++) {
      var name = String(languages[i]).toLowerCase();
      if (name === 'zh' || name.indexOf('zh-') === 0) {
        return 'zh';
      }
      if (name === 'en' || name.indexOf('en-') === 0) {
        return 'en';
      }
    }
    return 'en';
  }

  var current = storedChoice() || browsersChoice();
  var listeners = [];

  // A value shown in a text: not a word of the page's, so in an element of its own that says so,
  // with the lang of its own text where that is known (the program's Chinese names, say).
  function value(text, lang) {
    var span = document.createElement('span');
    span.translate = false;
    if (lang) {
      span.lang = lang;
    }
    span.textContent = text;
    return span;
  }

  // A name from C++ or a command, shown as code.
  function code(text) {
    var element = document.createElement('code');
    element.translate = false;
    element.textContent = text;
    return element;
  }

  function template(key) {
    var texts = table[key];
    if (!texts) {
      // A key missing from the table is the page's own mistake: shown as it is, it is easy to see.
      return '[' + key + ']';
    }
    return texts[current];
  }

  // The text of the key in the current language, as nodes: its words as text, its code as code,
  // each {name} as params[name] (a node as it is, or a value).
  function text(key, params) {
    var fragment = document.createDocumentFragment();
    var words = template(key);
    var at = 0;
    words.replace(TOKEN, function (whole, codeText, name, offset) {
      if (offset > at) {
        fragment.appendChild(document.createTextNode(words.slice(at, offset)));
      }
      if (codeText !== undefined) {
        fragment.appendChild(code(codeText));
      } else {
        var given = params ? params[name] : undefined;
        if (given instanceof Node) {
          fragment.appendChild(given.cloneNode(true));
        } else {
          fragment.appendChild(value(given === undefined ? '' : String(given)));
        }
      }
      at = offset + whole.length;
      return whole;
    });
    if (at < words.length) {
      fragment.appendChild(document.createTextNode(words.slice(at)));
    }
    return fragment;
  }

  // The text as a plain string, for an attribute or the title.
  function plain(key, params) {
    return text(key, params).textContent;
  }

  // The element's content becomes the text of the key.
  function fill(element, key, params) {
    element.replaceChildren(text(key, params));
    return element;
  }

  // An element that names its key in data-text gets its text, with the program's facts.
  function write(element, known) {
    return fill(element, element.dataset.text, known || facts());
  }

  // Every element of the page that names a key: data-text for its content, data-text-NAME for its
  // attribute NAME.
  function writeStatic() {
    var known = facts();
    document.title = plain('title', known);
    document.querySelectorAll('body [data-text]').forEach(function (element) {
      write(element, known);
    });
    document.querySelectorAll('*').forEach(function (element) {
      Array.prototype.forEach.call(element.attributes, function (attribute) {
        var match = /^data-text-(.+)$/.exec(attribute.name);
        if (match) {
          element.setAttribute(match[1], plain(attribute.value, known));
        }
      });
    });
    document.querySelectorAll('[data-language]').forEach(function (button) {
      button.setAttribute('aria-pressed', String(button.dataset.language === current));
    });
  }

  function use(language) {
    current = language;
    root.lang = tags[language];
    writeStatic();
    listeners.forEach(function (listener) {
      listener(language);
    });
  }

  document.querySelectorAll('[data-language]').forEach(function (button) {
    button.addEventListener('click', function () {
      remember(button.dataset.language);
      if (button.dataset.language !== current) {
        use(button.dataset.language);
      }
    });
  });
  use(current);

  return {
    text: text,
    plain: plain,
    fill: fill,
    // Writes the text of the key that the element names in data-text; the page writes it again
    // after each switch, so an element whose key changes keeps the new one.
    write: write,
    value: value,
    code: code,
    // Calls `listener` after each switch, once the page's own texts are in the new language.
    onChange: function (listener) {
      listeners.push(listener);
    },
    language: function () {
      return current;
    },
    tag: function () {
      return tags[current];
    },
  };
})();
