// The console of the page: what the program writes to standard output and standard error reaches
// the page as the very bytes written, for the page to decode as code page 936. (The default stream
// of the runtime decodes them as UTF-8 line by line, which would turn every GBK character into
// replacement characters.) The page gives a function for each stream, Module.stdout and
// Module.stderr, called with a Uint8Array of the bytes of each write.
mergeInto(LibraryManager.library, {
  // Nothing of the runtime's own stream: emscripten's fd_write needs its buffers of characters and
  // flushes them at exit, and this one keeps no buffer to flush.
  fd_write__deps: [],
  fd_write__postset: '',
  fd_write: function (fd, iov, iovcnt, pnum) {
    var sink = fd === 1 ? Module['stdout'] : fd === 2 ? Module['stderr'] : undefined;
    if (typeof sink !== 'function') {
      return {{{ cDefine('EBADF') }}};
    }
    var written = 0;
    for (var i = 0; i < iovcnt; i++) {
      var base = HEAPU32[(iov >> 2) + 2 * i];
      var length = HEAPU32[(iov >> 2) + 2 * i + 1];
      // A copy: the program reuses its buffer once the write has returned.
      sink(HEAPU8.slice(base, base + length));
      written += length;
    }
    HEAPU32[pnum >> 2] = written;
    return 0;
  },
});
