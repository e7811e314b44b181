// How a count opens as an item. The navigator knows a count only by its number, so the number's
// decimal text is the count's item id wherever a count is opened or looked up.

const numerals: [number, string][] = [
  [10, "X"],
  [9, "IX"],
  [5, "V"],
  [4, "IV"],
  [1, "I"],
];

/** Count numbers as pleadings write them; 40 is "XXXX", 0 is empty. */
export function romanNumeral(n: number): string {
  let rest = Math.max(0, Math.floor(n));
  let out = "";
  for (const [value, text] of numerals) {
    while (rest >= value) {
      out += text;
      rest -= value;
    }
  }
  return out;
}

/** The item id of the count numbered `n`. */
export const countItemId = (n: number): string => String(n);

/** The title of a count's item tab or window. */
export function countTitle(n: number, title: string): string {
  return `Count ${romanNumeral(n)} · ${title}`;
}
