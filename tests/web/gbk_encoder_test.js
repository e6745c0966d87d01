// The page's GBK encoder, learnt from the browser's decoder, against the C library's converter for
// every character that iconv's GBK has: each must get the bytes that iconv gives it. (The browser's
// table has a few characters more, which iconv cannot be asked about.)
'use strict';

const { execFileSync } = require('child_process');
const { withPage, main, fail } = require('./browser');

// Every two-byte code that GBK could have, each on a line of its own; iconv turns each into its
// character, or into an empty line where GBK has none (-c drops the code).
function charactersOfIconvsGbk() {
  const codes = [];
  for (let lead = 0x81; lead <= 0xfe; lead++) {
    for (let trail = 0x40; trail <= 0xfe; trail++) {
      if (trail !== 0x7f) {
        codes.push(lead, trail, 0x0a);
      }
    }
  }
  const text = execFileSync('iconv', ['-c', '-f', 'GBK', '-t', 'UTF-8'],
                            { input: Buffer.from(codes), maxBuffer: 1 << 24 }).toString('utf8');
  return text.split('\n').filter((line) => line !== '');
}

main(async () => {
  const characters = charactersOfIconvsGbk();
  if (characters.length < 20000) {
    throw new Error(`iconv's GBK has only ${characters.length} two-byte characters`);
  }
  const encoded = execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GBK'],
                               { input: characters.join('\n'), maxBuffer: 1 << 24 });
  const expected = [];
  let start = 0;
  for (let i = 0; i <= encoded.length; i++) {
    if (i === encoded.length || encoded[i] === 0x0a) {
      expected.push(Array.from(encoded.subarray(start, i)));
      start = i + 1;
    }
  }
  await withPage({}, async (page) => {
    const got = await page.evaluate((all) => all.map((character) => {
      const result = gbkEncoder.encode(character);
      return result.bytes ? Array.from(result.bytes) : null;
    }), characters);
    const differ = [];
    characters.forEach((character, i) => {
      if (JSON.stringify(got[i]) !== JSON.stringify(expected[i])) {
        differ.push(`${character} U+${character.codePointAt(0).toString(16).toUpperCase()}: ` +
                    `iconv ${JSON.stringify(expected[i])}, the page ${JSON.stringify(got[i])}`);
      }
    });
    if (differ.length > 0) {
      fail(`${differ.length} of ${characters.length} characters get other bytes from the page:\n` +
           differ.slice(0, 20).join('\n'));
    } else {
      console.log(`all ${characters.length} characters of iconv's GBK get iconv's bytes`);
    }
  });
});
