// Encodes text as code page 936 (GBK) bytes with no table of its own: the browser's GBK decoder is
// asked, in one call, what every two-byte code means, and the answers are kept the other way
// round. A character that no code decodes to is not in GBK, and is reported as such, never
// replaced.
//
// The browser's GBK is the web's, whose two-byte codes are GB18030's, and GB18030 gave characters
// to codes that code page 936 leaves unassigned or to the user: those are left out here, so that
// the page never shows bytes that the program's own home could not hold. Its user-defined area
// (AAA1 to AFFE, F8A1 to FEFE, A140 to A7A0) holds no text either, and encode() refuses its
// characters too; but a console in code page 936 shows each of them as a character of Unicode's
// private use area, U+E000 to U+E765, as the browser's decoder does, and bytesShownAs() takes those
// back to their codes. (The decoder shows 255 codes that GBK leaves unassigned as U+E766 to U+E864,
// and so does Wine's code page 936; they go back alike.)
var gbkEncoder = (function () {
  'use strict';

  var codes = null; // character -> its two bytes
  var privateCodes = null; // a character of the private use area -> the two bytes shown as it

  // The codes, first and last of each run, that GB18030 gave characters and code page 936 did not:
  // vertical forms (︐ to ︙), ḿ and ǹ, ideographic description characters (⿰ to ⿻ and 〾), and
  // the radicals and characters of FE50 to FEA0 (⺁ and 䶮 among them).
  var notInCodePage936 = [
    [0xa6d9, 0xa6df], [0xa6ec, 0xa6ed], [0xa6f3, 0xa6f3],
    [0xa8bc, 0xa8bc], [0xa8bf, 0xa8bf],
    [0xa989, 0xa995],
    [0xfe50, 0xfea0],
  ];

  // Whether the code (0x80, or lead << 8 | trail) is one that code page 936 leaves out.
  function leftOut(code) {
    return notInCodePage936.some(function (run) {
      return code >= run[0] && code <= run[1];
    });
  }

  // The decoder's answer for a code that no character of text has: the user-defined codes, and
  // GB18030's codes left unassigned in GBK (A2AB to A2B0 among them, U+E766 to U+E864).
  function privateUse(character) {
    var code = character.codePointAt(0);
    return code >= 0xe000 && code <= 0xf8ff;
  }

  // Every candidate code: the byte 0x80 (the euro sign, the one byte above ASCII that is a
  // character of its own), then each two-byte code, lead << 8 | trail, in order.
  function candidates() {
    var all = [0x80];
    for (var lead = 0x81; lead <= 0xfe; lead++) {
      for (var trail = 0x40; trail <= 0xfe; trail++) {
        if (trail !== 0x7f) { // no code has it as a trail byte
          all.push((lead << 8) | trail);
        }
      }
    }
    return all;
  }

  // All the codes go to the decoder in one buffer, each followed by a line feed: 0x0A is never
  // part of a two-byte code, so each code's answer is what lies between two line feeds of the
  // text. One call to the decoder, not one per code, which kept a key waiting for a quarter of a
  // second while the table was made.
  function learnCodes() {
    var all = candidates();
    var buffer = new Uint8Array(3 * all.length);
    var at = 0;
    all.forEach(function (code) {
      if (code > 0xff) {
        buffer[at++] = code >> 8;
      }
      buffer[at++] = code & 0xff;
      buffer[at++] = 0x0a;
    });
    // Not fatal: an unassigned code decodes to U+FFFD, followed by its trail byte when that byte
    // is ASCII (the decoder reads it again as a character of its own).
    var answers = new TextDecoder('gbk').decode(buffer.subarray(0, at)).split('\n');
    if (answers.length !== all.length + 1) {
      throw new Error('the GBK decoder gave ' + (answers.length - 1) + ' lines for ' +
        all.length + ' codes');
    }
    codes = new Map();
    privateCodes = new Map();
    all.forEach(function (code, i) {
      learnCode(code, answers[i]);
    });
  }

  // A code's answer is its character if it is one character, not U+FFFD. Where two codes mean the
  // same character, the first wins, as the encoder of the browser's own standard chooses (the euro
  // sign is 0x80, not A2 E3).
  function learnCode(code, text) {
    var one = text.length === 1 || (text.length === 2 && text.codePointAt(0) > 0xffff);
    if (!one || text === '\ufffd' || codes.has(text) || leftOut(code)) {
      return;
    }
    var bytes = code > 0xff ? [code >> 8, code & 0xff] : [code];
    if (!privateUse(text)) {
      codes.set(text, bytes);
    } else if (!privateCodes.has(text)) {
      privateCodes.set(text, bytes);
    }
  }

  // The bytes of one character (a code point), as an array, or null where GBK has none.
  function bytesOf(character) {
    var code = character.codePointAt(0);
    if (code < 0x80) {
      return [code];
    }
    if (codes === null) {
      learnCodes();
    }
    var pair = codes.get(character);
    return pair === undefined ? null : pair;
  }

  // The bytes that a console in code page 936 shows as this character, as an array, or null: a
  // character's GBK bytes, and for a character of the private use area the code that the decoder
  // shows as it. What a console showed of bytes that were not GBK text (UTF-8, say) goes back to
  // those bytes so, the user-defined codes among them.
  function bytesShownAs(character) {
    var bytes = bytesOf(character);
    if (bytes !== null) {
      return bytes;
    }
    var pair = privateCodes.get(character);
    return pair === undefined ? null : pair;
  }

  // { bytes: Uint8Array } for text that GBK can hold, else { missing: the first character that
  // it cannot }.
  function encode(text) {
    var bytes = [];
    for (var character of text) {
      var pair = bytesOf(character);
      if (pair === null) {
        return { missing: character };
      }
      bytes.push.apply(bytes, pair);
    }
    return { bytes: Uint8Array.from(bytes) };
  }

  return { encode: encode, bytesOf: bytesOf, bytesShownAs: bytesShownAs };
})();
