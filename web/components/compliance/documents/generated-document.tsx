// A requirement's generated document as the HTML text that is shown,
// printed and stored: the document's component (chosen by the requirement's
// kind, see lib/compliance/generated.ts) rendered to static markup, so every
// member, church and catalogue text in it is escaped by construction. The
// pages load this module when a document is generated (import()), so React's
// server renderer is not part of their first load.
import type { CSSProperties } from "react";

import { staticHtml } from "@/components/common/static-html";
import type { ChurchProfile } from "@/lib/church-profile";
import { annualStatistics, type StatsFinance, type StatsMember } from "@/lib/compliance/annual-stats";
import type { ComplianceItem } from "@/lib/compliance/catalogue";
import { isBlankForm } from "@/lib/compliance/forms";
import { DOCUMENT_FONT, DOCUMENT_STYLE } from "@/lib/compliance/document";
import { generatedKind, type GeneratedKind } from "@/lib/compliance/generated";
import { registerContent } from "@/lib/compliance/registers";

import { AnnualStatisticsDocument } from "./annual-statistics";
import { BlankFormDocument } from "./forms";
import { MinutesDocument } from "./minutes";
import { RegisterDocument } from "./register";

/**
 * The document's HTML and the number of people it was built from (the
 * register's listed people; every member for the other kinds). Null when the
 * requirement has no template.
 */
export function buildGeneratedDocument(
  item: Pick<ComplianceItem, "item_key" | "legal_basis" | "auto_generate_type">,
  profile: ChurchProfile,
  people: readonly (StatsMember & { name: string })[],
  finance: StatsFinance | null,
  docNumber: string,
  now: Date = new Date(),
): { html: string; count: number; kind: GeneratedKind } | null {
  const kind = generatedKind(item);
  switch (kind) {
    case "blank":
      if (!isBlankForm(item.item_key)) return null;
      return {
        html: staticHtml(<BlankFormDocument formKey={item.item_key} profile={profile} docNumber={docNumber} now={now} />),
        count: people.length,
        kind,
      };
    case "minutes":
      return {
        html: staticHtml(<MinutesDocument itemKey={item.item_key} legalBasis={item.legal_basis} profile={profile} docNumber={docNumber} now={now} />),
        count: people.length,
        kind,
      };
    case "stats": {
      const s = annualStatistics(people, finance ?? { donations: [], expenses: [] }, now.getFullYear());
      return { html: staticHtml(<AnnualStatisticsDocument profile={profile} s={s} />), count: people.length, kind };
    }
    case "register": {
      const register = registerContent(item.item_key, profile.denomination, people);
      if (!register) return null;
      return {
        html: staticHtml(<RegisterDocument register={register} profile={profile} legalBasis={item.legal_basis} docNumber={docNumber} now={now} />),
        count: register.listed.length,
        kind,
      };
    }
    default:
      return null;
  }
}

/** The editable body's look (the screen's paper and ink) in a printed copy, which carries no utility classes. */
const PRINT_BODY_STYLE: CSSProperties = { boxSizing: "border-box", fontFamily: DOCUMENT_FONT, lineHeight: 1.6, padding: "32px", background: "#fff", color: "#111" };

/** A document's HTML (as built, or as the user edited it) in the printed page, with the documents' style. */
export function printableDocument(documentHtml: string): string {
  return staticHtml(
    <>
      <style>{DOCUMENT_STYLE}</style>
      <div id="print-area" style={PRINT_BODY_STYLE} dangerouslySetInnerHTML={{ __html: documentHtml }} />
    </>,
  );
}
