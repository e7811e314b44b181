import { unzipSync, strFromU8 } from "fflate";
import { describe, expect, it } from "vitest";
import { exportComposerDocx } from "./composerDocx";

describe("exportComposerDocx", () => {
  it("gives a DOCX package whose document part holds the text, laid out by the profile", async () => {
    const bytes = await exportComposerDocx({
      title: "Motion to Compel",
      caption: {
        court: "Superior Court of Marlow County",
        parties: "Calder Freight Co. v. Norwood Logistics, Inc.",
        caseNumber: "24-CV-01873",
      },
      blocks: [
        { kind: "heading", text: "Introduction" },
        {
          kind: "paragraph",
          numbered: true,
          runs: [
            { text: "Plaintiff moves " },
            { text: "to compel", italic: true },
            { text: " & asks <costs>." },
          ],
        },
      ],
      profile: {
        font: "Century Schoolbook",
        sizePt: 13,
        lineSpacing: 2,
        marginInches: 1.5,
      },
    });
    expect(strFromU8(bytes.slice(0, 2))).toBe("PK");
    const files = unzipSync(bytes);
    expect(Object.keys(files)).toEqual(
      expect.arrayContaining([
        "[Content_Types].xml",
        "word/document.xml",
        "word/styles.xml",
        "word/numbering.xml",
      ]),
    );
    const xml = strFromU8(files["word/document.xml"]!);
    for (const text of [
      "Superior Court of Marlow County",
      "Motion to Compel",
      "Introduction",
      "to compel",
      "&amp; asks &lt;costs&gt;.",
    ])
      expect(xml).toContain(text);
    expect(xml).toContain('w:left="2160"'); // 1.5 inches
    const styles = strFromU8(files["word/styles.xml"]!);
    expect(styles).toContain("Century Schoolbook");
    expect(styles).toContain('w:val="26"'); // 13 pt in half-points
  });
});
