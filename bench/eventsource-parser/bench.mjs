// Parse throughput of the npm eventsource-parser on the same recorded stream, fed as 16 KiB chunks
// decoded to text as a stream decoder would. Prints "MB/s <value>".
import { readFileSync } from "node:fs";
import { createParser } from "eventsource-parser";

const bytes = readFileSync(process.argv[2]);
const chunk = 16 * 1024;
let events = 0;
function run() {
  const decoder = new TextDecoder();
  const parser = createParser({ onEvent: (e) => { events += e.data.length > 0 ? 1 : 0; } });
  for (let at = 0; at < bytes.length; at += chunk) {
    parser.feed(decoder.decode(bytes.subarray(at, at + chunk), { stream: true }));
  }
  parser.reset({ consume: false });
}
run();  // warm-up
const rounds = 5;
const start = process.hrtime.bigint();
for (let i = 0; i < rounds; i++) run();
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`MB/s ${((bytes.length * rounds) / seconds / 1e6).toFixed(1)} events/run ${events / (rounds + 1)}`);
