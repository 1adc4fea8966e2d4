// Parse throughput of the npm eventsource-parser on the same recorded stream, fed as 16 KiB chunks
// decoded to text by a streaming TextDecoder, as a browser-side user runs it. Best of 5 runs after a
// warm-up. Prints "MB/s <value> events/run <count>".
import { readFileSync } from "node:fs";
import { createParser } from "eventsource-parser";

const bytes = readFileSync(process.argv[2]);
const chunk = 16 * 1024;
let events = 0;
function run() {
  const decoder = new TextDecoder();
  const parser = createParser({ onEvent: (e) => { events += e.data.length >= 0 ? 1 : 0; } });
  for (let at = 0; at < bytes.length; at += chunk) {
    parser.feed(decoder.decode(bytes.subarray(at, at + chunk), { stream: true }));
  }
  parser.feed(decoder.decode());
  parser.reset({ consume: false });
}
run();  // warm-up
let best = Infinity;
events = 0;
for (let i = 0; i < 5; i++) {
  const start = process.hrtime.bigint();
  run();
  best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
}
console.log(`MB/s ${(bytes.length / best / 1e6).toFixed(1)} events/run ${events / 5}`);
