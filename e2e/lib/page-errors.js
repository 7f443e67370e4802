// What the browser and desktop program tests make of a page's errors.

// Whether a test named the error as one it provokes: each pattern is a RegExp or a
// text the message contains.
export const isExpected = (patterns, message) =>
  patterns.some((p) => (typeof p === 'string' ? message.includes(p) : p.test(message)));

// The failure of a test whose pages reported errors it did not expect; an error
// repeated in every frame is told once, with its count.
export function unexpectedErrors(errors) {
  const counts = new Map();
  for (const e of errors) counts.set(e, (counts.get(e) ?? 0) + 1);
  const lines = [...counts].map(([e, n]) => (n > 1 ? `${e} (${n} times)` : e));
  return new Error(`the page reported ${errors.length === 1 ? 'an error' : 'errors'} the test did not expect:\n${lines.join('\n')}`);
}
