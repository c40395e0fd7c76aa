// Documents that are stored and printed as HTML text (the generated
// compliance documents, the financial report) are React components turned
// into markup here, so every value they show is escaped by construction:
// a component passes text, never markup, and React writes `<`, `&`, quotes
// as entities. No component of such a document uses dangerouslySetInnerHTML
// for a value.
//
// What the markup looks like, compared with hand-written HTML: attribute
// names as React spells them (`colSpan`, `contentEditable`; HTML reads
// attribute names without regard to case), void elements closed (`<br/>`),
// an apostrophe in text written `&#x27;`, style attributes as
// `name:value;name:value`, and a <style> element's text as written. The
// stored documents keep one block per line; `joinLines` puts the line
// breaks between parts, where a template would have joined them with "\n".
import { Fragment, type ReactElement, type ReactNode } from "react";
import { renderToStaticMarkup } from "react-dom/server";

/** The element's markup, without React's own attributes or comments. */
export function staticHtml(element: ReactElement): string {
  return renderToStaticMarkup(element);
}

/** A line break in the markup: one text node "\n". */
export const NL = "\n";

/** The parts one after the other, "\n" between each two (an empty part still counts, as in `join`). */
export function joinLines(parts: readonly ReactNode[]): ReactElement {
  return (
    <>
      {parts.map((part, i) => (
        <Fragment key={i}>
          {i > 0 ? NL : null}
          {part}
        </Fragment>
      ))}
    </>
  );
}
