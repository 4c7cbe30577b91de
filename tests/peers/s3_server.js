#!/usr/bin/env node
// S3 peer for the tests and the benchmark: s3rver on 127.0.0.1 on a free port, data in the
// folder given as the first argument. Prints "S3rver listening on 127.0.0.1:<port>" when ready
// and exits when its standard input closes, so it never outlives the process that started it.
'use strict';
const fs = require('fs');
const S3rver = require('s3rver');

const directory = process.argv[2];
if (!directory) {
  console.error('usage: s3_server.js <data folder>');
  process.exit(2);
}
fs.mkdirSync(directory, { recursive: true });
new S3rver({ address: '127.0.0.1', port: 0, directory, silent: true })
  .run()
  .then(({ address, port }) => console.log(`S3rver listening on ${address}:${port}`))
  .catch(err => {
    console.error(err);
    process.exit(1);
  });
process.stdin.on('end', () => process.exit(0));
process.stdin.on('error', () => process.exit(0));
process.stdin.resume();
