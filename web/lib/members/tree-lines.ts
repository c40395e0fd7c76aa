// Connector lines of the family tree, from the measured boxes of the cards:
// couple lines between two parents and between the member and the spouse,
// and a bracket from the parents down to the member and the siblings, and
// from the couple down to the children.
export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface Line {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
  couple: boolean;
}

const centre = (b: Box) => b.left + b.width / 2;
const bottom = (b: Box) => b.top + b.height;

function coupleLine(a: Box, b: Box): Line {
  const [l, r] = centre(a) <= centre(b) ? [a, b] : [b, a];
  const y = (a.top + a.height / 2 + b.top + b.height / 2) / 2;
  return { x1: l.left + l.width, y1: y, x2: r.left, y2: y, couple: true };
}

/** A bracket from the mean centre of `from` (at their lowest bottom) down to each of `to`. */
function bracket(from: Box[], to: Box[]): Line[] {
  if (from.length === 0 || to.length === 0) return [];
  const x = from.reduce((s, b) => s + centre(b), 0) / from.length;
  const y0 = Math.max(...from.map(bottom));
  const yTop = Math.min(...to.map((b) => b.top));
  const mid = y0 + (yTop - y0) / 2;
  const xs = to.map(centre);
  const lines: Line[] = [{ x1: x, y1: y0, x2: x, y2: mid, couple: false }];
  lines.push({ x1: Math.min(x, ...xs), y1: mid, x2: Math.max(x, ...xs), y2: mid, couple: false });
  for (const b of to) lines.push({ x1: centre(b), y1: mid, x2: centre(b), y2: b.top, couple: false });
  return lines;
}

export function treeLines(boxes: { parents: Box[]; self: Box; spouse: Box | null; siblings: Box[]; children: Box[] }): Line[] {
  const lines: Line[] = [];
  if (boxes.parents.length >= 2) lines.push(coupleLine(boxes.parents[0], boxes.parents[1]));
  if (boxes.spouse) lines.push(coupleLine(boxes.self, boxes.spouse));
  lines.push(...bracket(boxes.parents, [...boxes.siblings, boxes.self]));
  lines.push(...bracket(boxes.spouse ? [boxes.self, boxes.spouse] : [boxes.self], boxes.children));
  return lines;
}
