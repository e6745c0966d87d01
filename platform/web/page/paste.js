// "Paste what you see": reads what is pasted into the box (pasteReader) and says, in the page's
// language, which decoder made it, with the program's lines again where the bytes survived and a
// link to the section of the docs that tells why and what to do.
var pasteView = (function () {
  'use strict';

  var box = document.getElementById('pasted');
  var view = document.getElementById('reading');
  var decoderKeys = {
    cp437: 'cp437',
    cp850: 'cp850',
    latin1: 'latin1',
    'windows-1252': 'windows1252',
    'latin1-or-windows-1252': 'latin1OrWindows1252',
  };
  var last = null; // the last reading, drawn again in the other language
  var pending = false;

  // A link to a section of the page of the docs in the page's language, beside index.html.
  function link(section, key) {
    var anchor = document.createElement('a');
    anchor.href = 'what-you-see.' + pageText.language() + '.html#' + section;
    anchor.dataset.section = section;
    pageText.fill(anchor, key);
    return anchor;
  }

  function paragraph(key, params, className) {
    var element = document.createElement('p');
    if (className) {
      element.className = className;
    }
    return pageText.fill(element, key, params);
  }

  // A paragraph with a link after its text.
  function withLink(element, section, key) {
    element.append(' ', link(section, key));
    return element;
  }

  // Names the decoders of a reading: one, or the several that read the lines alike.
  function decoderNames(decoders) {
    return decoders.slice(1).reduce(function (names, decoder) {
      return pageText.text('eitherDecoder', { one: names, other: pageText.text(decoderKeys[decoder]) });
    }, pageText.text(decoderKeys[decoders[0]]));
  }

  function drawReading(reading) {
    var part = document.createElement('div');
    part.className = 'result';
    part.dataset.decoders = reading.decoders.join(' ');
    var said = reading.decoders[0] === 'utf8-on-gbk' ? paragraph('readUtf8OnGbk') :
      paragraph('readAs', { decoder: decoderNames(reading.decoders) });
    part.appendChild(withLink(said, reading.section, 'whyLink'));
    // Where the console itself showed U+FFFD, it could not decode the bytes it had; elsewhere the
    // bytes went missing between the screen and the paste.
    var lost = reading.section === 'utf8-source-on-936' ? 'bytesUndecoded' : 'bytesPartlyLost';
    part.appendChild(reading.lost === 0 ? paragraph('bytesSurvived') :
      paragraph(lost, { lost: reading.lost.toLocaleString('en') }));
    if (reading.lost > 0 && reading.section === 'cp1252') {
      part.appendChild(paragraph('controlsDropped', null, 'note'));
    }
    if (reading.asPasted > 0) {
      part.appendChild(paragraph('linesAsPasted', { count: reading.asPasted.toLocaleString('en') },
                                 'note'));
    }
    var lines = document.createElement('pre');
    lines.className = 'recovered';
    lines.lang = 'zh-CN';
    lines.translate = false;
    lines.textContent = reading.text;
    part.appendChild(lines);
    if (reading.section === 'utf8-source-on-936') {
      part.appendChild(withLink(paragraph('otherOrder', null, 'note'), 'utf8-source-order',
                                'orderLink'));
    }
    return part;
  }

  function draw(result) {
    var parts = [];
    view.dataset.kind = result.kind;
    if (result.kind === 'nothing') {
      parts.push(paragraph('readNothing', null, 'hint'));
    } else if (result.kind === 'ascii') {
      parts.push(paragraph('readAscii'));
    } else if (result.kind === 'chinese') {
      // Readable, and yet maybe not the book's answers: a copy saved as UTF-8 lists the names in
      // another order, which the page cannot tell from the lines alone.
      parts.push(paragraph('readChinese'));
      parts.push(withLink(paragraph('chineseOrder', null, 'note'), 'utf8-source-order',
                          'orderLink'));
    } else if (result.kind === 'lost') {
      parts.push(withLink(paragraph('readLost', null, 'error'), 'lost-bytes', 'lostLink'));
    } else if (result.kind === 'unknown') {
      var code = 'U+' + result.character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
      parts.push(paragraph('readUnknown', { character: result.character, code: code }, 'error'));
    } else if (result.kind === 'not-chinese') {
      parts.push(paragraph('readNotChinese', null, 'error'));
    } else if (result.kind === 'failed') {
      parts.push(paragraph('readFailed', { error: result.error }, 'error'));
    } else {
      result.readings.forEach(function (reading, i) {
        if (i > 0) {
          parts.push(paragraph('anotherReading', null, 'another'));
        }
        parts.push(drawReading(reading));
      });
    }
    if (result.pauseNotFound) {
      parts.push(withLink(paragraph('pauseNotFound', null, 'note'), 'pause-not-found',
                          'pauseLink'));
    }
    view.replaceChildren.apply(view, parts);
  }

  // What is in the box now, read and drawn. Should reading ever fail, the view says so rather
  // than leave an earlier answer.
  function readNow() {
    pending = false;
    var text = box.value;
    try {
      last = pasteReader.read(text);
    } catch (error) {
      last = { kind: 'failed', error: String(error && error.message || error), pauseNotFound: false };
    }
    draw(last);
    window.orderedSetDemo.pasted = { length: text.length, kind: last.kind };
  }

  // Typing or pasting fires an event a change: the box is read once the events so far are handled,
  // so that a burst of them costs one reading, and a long text never holds up the next key.
  box.addEventListener('input', function () {
    if (!pending) {
      pending = true;
      setTimeout(readNow, 0);
    }
  });
  pageText.onChange(function () {
    if (last !== null) {
      draw(last);
    }
  });

  return { readNow: readNow };
})();
