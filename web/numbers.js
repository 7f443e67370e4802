// Number forms shared by commands, the weather wind and the session record.

// Two decimals, halves toward positive infinity (Math.round's own rule).
export function round2(v) {
  return Math.round(v * 100) / 100;
}
