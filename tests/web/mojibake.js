// What a screen shows of bytes that it cannot all read, made with iconv, for the page's tests.
'use strict';

const { execFileSync, spawnSync } = require('child_process');

function iconv(bytes, from, to) {
  return execFileSync('iconv', ['-f', from, '-t', to], { input: bytes });
}

// The text a screen shows of bytes it reads as `from` and cannot always read: iconv's reading of
// each run of bytes it can read, and a replacement character for each code it cannot (a byte, or
// for GBK a lead and trail byte that make no character; an ASCII byte after a lead is read again,
// as the browser's GBK decoder and a console in code page 936 do).
function readReplacing(bytes, from) {
  let text = '';
  let at = 0;
  while (at < bytes.length) {
    const run = spawnSync('iconv', ['-f', from, '-t', 'UTF-8'], { input: bytes.subarray(at) });
    if (run.status === 0) {
      return text + run.stdout.toString('utf8');
    }
    const stop = /position (\d+)/.exec(run.stderr.toString());
    if (!stop) {
      throw new Error(`iconv -f ${from} failed without a position: ${run.stderr}`);
    }
    const bad = at + Number(stop[1]);
    text += iconv(bytes.subarray(at, bad), from, 'UTF-8').toString('utf8') + '\ufffd';
    const [lead, trail] = [bytes[bad], bytes[bad + 1]];
    const pair = from === 'GBK' && lead >= 0x81 && lead <= 0xfe && trail >= 0x80 && trail <= 0xfe;
    at = bad + (pair ? 2 : 1);
  }
  return text;
}

module.exports = { iconv, readReplacing };
