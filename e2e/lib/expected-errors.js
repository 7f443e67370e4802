// Whether a page error was named by the test as one it provokes: each pattern is a
// RegExp or a text the message contains.
export const isExpected = (patterns, message) =>
  patterns.some((p) => (typeof p === 'string' ? message.includes(p) : p.test(message)));
