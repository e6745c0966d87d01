// Reads what a learner's screen showed of the program's output, pasted as text: which decoder made
// it of which bytes, and the program's lines again where those bytes survived.
//
// The program writes GBK bytes. A screen that reads them with a code page of one byte a character
// (437, 850, Latin-1 or windows-1252) shows each byte as a character of its own, and every such
// character leads back to its byte: the GBK text is all there. A screen that reads them as UTF-8
// finds no UTF-8 and shows a replacement character (U+FFFD) in their place: the bytes are gone. A
// program whose source was saved as UTF-8 writes UTF-8 bytes, and a console in code page 936 reads
// those as GBK: each character it shows leads back to its bytes (a pair in the code page's
// user-defined area shows as a character of the private use area, and leads back too), but where
// it showed U+FFFD, one or two bytes are gone, and with them the characters they were part of.
var pasteReader = (function () {
  'use strict';

  // The characters that code pages 437 and 850 show for the bytes 0x80 to 0xFF, in order; below
  // 0x80 both are ASCII. The browser has no decoder for them. The page's tests hold every code to
  // iconv's.
  var UPPER_HALVES = {
    cp437:
      'ÇüéâäàåçêëèïîìÄÅ' + // 80
      'ÉæÆôöòûùÿÖÜ¢£¥₧ƒ' + // 90
      'áíóúñÑªº¿⌐¬½¼¡«»' + // A0
      '░▒▓│┤╡╢╖╕╣║╗╝╜╛┐' + // B0
      '└┴┬├─┼╞╟╚╔╩╦╠═╬╧' + // C0
      '╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' + // D0
      'αßΓπΣσµτΦΘΩδ∞φε∩' + // E0
      '≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0', // F0 (FF is a no-break space)
    cp850:
      'ÇüéâäàåçêëèïîìÄÅ' + // 80
      'ÉæÆôöòûùÿÖÜø£Ø×ƒ' + // 90
      'áíóúñÑªº¿®¬½¼¡«»' + // A0
      '░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐' + // B0
      '└┴┬├─┼ãÃ╚╔╩╦╠═╬¤' + // C0
      'ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀' + // D0
      'ÓßÔÒõÕµþÞÚÛÙýÝ¯´' + // E0
      '\u00ad±‗¾¶§÷¸°¨·¹³²■\u00a0', // F0 (F0 is a soft hyphen, FF a no-break space)
  };

  var REPLACEMENT = '\ufffd';
  var gbk = new TextDecoder('gbk');
  var utf8 = new TextDecoder('utf-8', { fatal: true });
  // Characters of Chinese text: ideographs, and the punctuation and full-width forms it uses.
  var CHINESE = /[\u3000-\u303f\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff\uff00-\uffef]/;
  var CHINESE_EVERYWHERE = new RegExp(CHINESE.source, 'g');
  // Chinese characters alone, without punctuation.
  var IDEOGRAPHS = /[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]/g;
  // A reading that gives back fewer Chinese characters than this claims too much: any text with a
  // letter or two above ASCII may read as one by chance ("Â£5", a UTF-8 "£5" shown as Latin-1,
  // reads as GBK's "拢5"). The program's shortest line of Chinese has two.
  var FEWEST_CHINESE = 2;
  var BEYOND_ASCII = /[^\x00-\x7f]/;
  // What a command interpreter says when it has no pause, in English or in Chinese.
  var PAUSE_NOT_FOUND =
    /\bpause\b['"]?\s*[:：]?\s*(?:command )?(?:not found|is not recognized|未找到|找不到|不是内部或外部命令)/i;

  // The 256 characters of code page 437 or 850, byte by byte.
  function codePage(name) {
    var characters = [];
    for (var byte = 0; byte < 0x80; byte++) {
      characters.push(String.fromCharCode(byte));
    }
    return characters.concat(Array.from(UPPER_HALVES[name]));
  }

  // From each character (one UTF-16 unit in all these code pages) back to its byte; -1 where no
  // byte shows as it.
  function backToBytes(characters) {
    var bytes = new Int16Array(0x10000).fill(-1);
    characters.forEach(function (character, byte) {
      bytes[character.charCodeAt(0)] = byte;
    });
    return bytes;
  }

  // windows-1252 as the browser's decoder has it: for 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which
  // windows-1252 leaves out, it gives the control character of the same number, as Latin-1 does
  // for all of 0x80 to 0x9F. Latin-1 and windows-1252 differ only there, so one table takes both
  // back: the 27 characters that windows-1252 shows for those bytes, and the control characters
  // that Latin-1 shows.
  var windows1252 = Array.from(new TextDecoder('windows-1252').decode(
    Uint8Array.from({ length: 256 }, function (unused, byte) { return byte; })));
  var latinBack = backToBytes(windows1252);
  var onlyWindows1252 = new Set(); // characters that only windows-1252 shows
  var onlyLatin1 = new Set(); // control characters that only Latin-1 shows
  for (var byte = 0x80; byte <= 0x9f; byte++) {
    if (windows1252[byte] !== String.fromCharCode(byte)) {
      onlyWindows1252.add(windows1252[byte]);
      onlyLatin1.add(String.fromCharCode(byte));
      latinBack[byte] = byte;
    }
  }

  // How the bytes of a line look as GBK: how many two-byte codes, how many of them in the part
  // where Chinese text lives (GB2312's: lead and trail bytes A1 to FE, leads up to F7), and how
  // many bytes above ASCII begin no code at all.
  function gbkShape(bytes) {
    var shape = { pairs: 0, common: 0, broken: 0 };
    for (var i = 0; i < bytes.length; i++) {
      var lead = bytes[i];
      if (lead < 0x80) {
        continue;
      }
      var trail = i + 1 < bytes.length ? bytes[i + 1] : -1;
      if (lead >= 0x81 && lead <= 0xfe && trail >= 0x40 && trail <= 0xfe && trail !== 0x7f) {
        shape.pairs++;
        if (lead >= 0xa1 && lead <= 0xf7 && trail >= 0xa1) {
          shape.common++;
        }
        i++;
      } else {
        shape.broken++;
      }
    }
    return shape;
  }

  function count(text, character) {
    return text.split(character).length - 1;
  }

  // A line read back through a code page of one byte a character: null if a character of it is
  // not in the code page, or if its bytes are not GBK's Chinese; else its text and how many
  // characters GBK could not read (bytes lost on the way, as Latin-1's invisible controls are).
  function throughSingleByte(line, back) {
    var bytes = new Uint8Array(line.length);
    for (var i = 0; i < line.length; i++) {
      var byte = back[line.charCodeAt(i)];
      if (byte < 0) {
        return null;
      }
      bytes[i] = byte;
    }
    var shape = gbkShape(bytes);
    if (shape.pairs === 0 || shape.common * 4 < shape.pairs * 3 || shape.broken * 2 > shape.pairs) {
      return null;
    }
    var text = gbk.decode(bytes);
    return { text: text, lost: count(text, REPLACEMENT) };
  }

  // Where a piece of UTF-8 ends, less a last character whose last bytes are missing.
  function completeEnd(bytes, start, end) {
    for (var at = end - 1; at >= start && at >= end - 4; at--) {
      var byte = bytes[at];
      if ((byte & 0xc0) !== 0x80) { // a first byte
        var length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
        return end - at < length ? at : end;
      }
    }
    return end;
  }

  // A line that a console in code page 936 showed of UTF-8 bytes, read back: each character to the
  // bytes it shows (a character of the private use area to its user-defined code), which are the
  // UTF-8 bytes, and each U+FFFD a gap. At a gap, the characters whose bytes it cut become one
  // U+FFFD. Null if a character leads to no bytes, if the bytes between gaps are not UTF-8, or if
  // the line has no character but ASCII and gaps: that is no GBK reading of anything.
  function throughUtf8OnGbk(line) {
    var pieces = [[]];
    var anyCode = false; // a character of two bytes, not ASCII alone
    for (var character of line) {
      if (character === REPLACEMENT) {
        pieces.push([]);
        continue;
      }
      var bytes = gbkEncoder.bytesShownAs(character);
      if (bytes === null) {
        return null;
      }
      anyCode = anyCode || bytes.length > 1;
      var piece = pieces[pieces.length - 1];
      for (var b = 0; b < bytes.length; b++) {
        piece.push(bytes[b]);
      }
    }
    var text = '';
    var lost = 0;
    for (var p = 0; p < pieces.length; p++) {
      var all = pieces[p];
      var start = 0;
      var end = all.length;
      if (p > 0) {
        while (start < end && (all[start] & 0xc0) === 0x80) {
          start++; // the rest of a character whose first bytes the gap took
        }
      }
      if (p < pieces.length - 1) {
        end = completeEnd(all, start, end);
      }
      var read;
      try {
        read = utf8.decode(Uint8Array.from(all.slice(start, end)));
      } catch (notUtf8) {
        return null;
      }
      if (p > 0) {
        text += REPLACEMENT;
        lost++;
      }
      text += read;
    }
    return anyCode ? { text: text, lost: lost } : null;
  }

  // The ways a screen may have read the program's bytes: each reads a line back or gives null.
  var DECODERS = [
    { name: 'cp437', section: 'cp437', read: function (line) {
      return throughSingleByte(line, cp437Back);
    } },
    { name: 'cp850', section: 'cp850', read: function (line) {
      return throughSingleByte(line, cp850Back);
    } },
    { name: 'latin', section: 'cp1252', read: function (line) {
      return throughSingleByte(line, latinBack);
    } },
    { name: 'utf8-on-gbk', section: 'utf8-source-on-936', read: throughUtf8OnGbk },
  ];
  var cp437Back = backToBytes(codePage('cp437'));
  var cp850Back = backToBytes(codePage('cp850'));

  // Which of Latin-1 and windows-1252 shows what the lines hold: a character that only one of them
  // shows names it; with neither, or both, the two read these bytes alike, or the lines mix them.
  function latinName(lines) {
    var windows = false;
    var latin1 = false;
    lines.forEach(function (line) {
      for (var i = 0; i < line.length; i++) {
        windows = windows || onlyWindows1252.has(line[i]);
        latin1 = latin1 || onlyLatin1.has(line[i]);
      }
    });
    return windows === latin1 ? 'latin1-or-windows-1252' : windows ? 'windows-1252' : 'latin1';
  }

  // Every line through one decoder. Lines of ASCII alone are what they were. A line that does not
  // read back is kept as pasted (Chinese that the console's own command wrote, say), and counted.
  function readAll(decoder, lines) {
    var reading = { decoders: [decoder.name], section: decoder.section, lines: [], recovered: 0,
                    asPasted: 0, lost: 0, chinese: 0 };
    for (var i = 0; i < lines.length; i++) {
      var line = lines[i];
      if (!BEYOND_ASCII.test(line)) {
        reading.lines.push(line);
        continue;
      }
      var read = decoder.read(line);
      if (read === null) {
        reading.asPasted++;
        reading.lines.push(line);
      } else {
        reading.recovered++;
        reading.lost += read.lost;
        reading.chinese += (read.text.match(IDEOGRAPHS) || []).length;
        reading.lines.push(read.text);
      }
    }
    if (decoder.name === 'latin') {
      reading.decoders = [latinName(lines)];
    }
    reading.text = reading.lines.join('\n');
    delete reading.lines;
    return reading;
  }

  // The first character above ASCII that no decoder shows for any bytes, or null.
  function unknownCharacter(text) {
    for (var character of text) {
      var code = character.charCodeAt(0);
      if (code < 0x80 || character === REPLACEMENT) {
        continue;
      }
      var known = character.length === 1 && (cp437Back[code] >= 0 || cp850Back[code] >= 0 ||
                                              latinBack[code] >= 0);
      if (!known && gbkEncoder.bytesShownAs(character) === null) {
        return character;
      }
    }
    return null;
  }

  // What the text is, as an object that says its kind:
  //   nothing: no text to read;   ascii: ASCII alone, nothing garbled;
  //   recovered: readings, best first, each with the decoders that read the text so (two that
  //     read it alike are one reading), its section of the docs, the text, how many characters
  //     were lost, how many lines are kept as pasted;
  //   lost: replacement characters where the Chinese was;   chinese: readable Chinese already;
  //   unknown: `character` fits no decoder;   not-chinese: it fits, but to no Chinese.
  // With pauseNotFound where a line says that the command interpreter has no pause.
  function read(text) {
    text = String(text);
    var result = { kind: 'nothing', pauseNotFound: PAUSE_NOT_FOUND.test(text) };
    if (!/\S/.test(text)) {
      return result;
    }
    if (!BEYOND_ASCII.test(text)) {
      result.kind = 'ascii';
      return result;
    }
    var lines = text.split('\n');
    var readings = DECODERS.map(function (decoder) {
      return readAll(decoder, lines);
    }).filter(function (reading) {
      return reading.recovered > 0 && reading.asPasted <= reading.recovered &&
        reading.chinese >= FEWEST_CHINESE;
    }).sort(function (one, other) {
      return other.recovered - one.recovered || one.lost - other.lost ||
        one.asPasted - other.asPasted;
    });
    var distinct = [];
    readings.forEach(function (reading) {
      var same = distinct.find(function (kept) {
        return kept.text === reading.text;
      });
      if (same) {
        same.decoders = same.decoders.concat(reading.decoders);
      } else if (distinct.length === 0 ||
                 (reading.recovered === distinct[0].recovered && reading.lost === 0)) {
        distinct.push(reading);
      }
    });
    if (distinct.length > 0) {
      result.kind = 'recovered';
      result.readings = distinct;
      return result;
    }
    var beyond = text.length - text.replace(/[^\x00-\x7f]/g, '').length;
    var chinese = (text.match(CHINESE_EVERYWHERE) || []).length;
    if (count(text, REPLACEMENT) * 4 >= beyond) {
      result.kind = 'lost';
    } else if (chinese * 2 >= beyond) {
      result.kind = 'chinese';
    } else {
      result.character = unknownCharacter(text);
      result.kind = result.character === null ? 'not-chinese' : 'unknown';
    }
    return result;
  }

  return { read: read, codePage: codePage };
})();
