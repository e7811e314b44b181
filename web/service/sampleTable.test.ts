// @vitest-environment node
// The sample's route table is served twice: by the page's sample backend and by the local
// service. Every row must reach the service as itself and answer there what it answers the page.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { isAppError } from "../shared/contract/errors";
import { Router } from "../shared/contract/routeTable";
import { sampleState } from "../shared/sample";
import { SAMPLE_CASE_ID } from "../shared/sample/case";
import { SAMPLE_FIRM_ID } from "../shared/sample/firm";
import { answerSample, sampleRoutes } from "../shared/sample/routes";
import { routes } from "./routes";
import type { LocalService } from "./server";
import { signedInService } from "./signedIn";

let service: LocalService;
let token: string;
beforeAll(async () => {
  ({ service, token } = await signedInService());
});
afterAll(() => service.close());

/** The row's path with each ":name" taken from `values`; a name without a value fails the test. */
function concrete(path: string, values: Record<string, string>): string {
  return path.replace(/:(\w+)/g, (_, name: string) => {
    const value = values[name];
    if (value === undefined)
      throw new Error(`no test value for :${name} in ${path}`);
    return encodeURIComponent(value);
  });
}

/** What the page's sample answers a GET, as the service would write it. */
function pageAnswer(path: string): { status: number; body: unknown } {
  try {
    const value = answerSample("GET", path, null);
    if (value === null || value === undefined)
      return { status: 404, body: { code: "not_found" } };
    return { status: 200, body: JSON.parse(JSON.stringify(value)) };
  } catch (thrown) {
    if (!isAppError(thrown)) throw thrown;
    return { status: thrown.status, body: { code: thrown.code } };
  }
}

async function serviceAnswer(path: string) {
  const answer = await fetch(service.origin + path, {
    headers: { authorization: `Bearer ${token}` },
  });
  const body = (await answer.json()) as { error?: { code: string } };
  return {
    status: answer.status,
    body: answer.status === 200 ? body : { code: body.error?.code },
  };
}

describe("the sample's route table", () => {
  it("reaches the service row by row, none of them shadowed by a route of the service's own", () => {
    const router = new Router(routes);
    const anyValue = new Proxy({}, { get: () => "x" });
    for (const row of sampleRoutes) {
      const found = router.match(row.method, concrete(row.path, anyValue));
      expect(found.kind, `${row.method} ${row.path}`).toBe("found");
      if (found.kind === "found") expect(found.route.path).toBe(row.path);
    }
  });

  // The sample case and a case the sample does not know.
  const cases = [
    { name: "the sample case", matter: SAMPLE_CASE_ID, known: true },
    { name: "an unknown case", matter: "no-such-case", known: false },
  ];
  it.each(cases)(
    "answers every GET the same on the page and on the service, for $name",
    async ({ matter, known }) => {
      const values = {
        matter,
        firm: SAMPLE_FIRM_ID,
        evidence: sampleState().case.evidence[0]!.id,
        job: "sample-job-1",
      };
      const gets = sampleRoutes.filter((row) => row.method === "GET");
      expect(gets.length).toBeGreaterThan(10);
      let found = 0;
      for (const row of gets) {
        const path = concrete(row.path, values);
        const page = pageAnswer(path);
        expect(await serviceAnswer(path), path).toEqual(page);
        if (page.status === 200 && path.includes(matter)) found += 1;
      }
      // The comparison means something only if the sample case's rows answer with records.
      if (known) expect(found).toBeGreaterThan(5);
      else expect(found).toBe(0);
    },
  );
});
