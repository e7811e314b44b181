/** True when the filter is blank or one of the values, as lower-case text, contains it. */
export function matchesFilter(filter: string, ...values: unknown[]): boolean {
  const needle = filter.trim().toLowerCase();
  if (needle === "") return true;
  return values.some(
    (v) =>
      v !== null && v !== undefined && String(v).toLowerCase().includes(needle),
  );
}
