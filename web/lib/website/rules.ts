// Small decisions of the website builder and the preview, kept apart from
// React so they can be tested with tables of cases: the video id in a typed
// address, the size a background image is reduced to, the avatar's hue,
// which links may be followed, colour tints, the member check's number
// format, and where a menu link leads.

/** The longer side of a background image, in pixels, after reduction. */
export const BACKGROUND_MAX_SIDE = 1600;
/** The JPEG quality background images are encoded with. */
export const BACKGROUND_JPEG_QUALITY = 0.7;

/**
 * What the video field stores for a typed text: the 11-character id when
 * the text holds an address of the video service (short link, or the main
 * host with /embed/, /v/, /watch?v= or /watch?…&v=), else the text as typed.
 */
export function videoIdFromInput(text: string): string {
  const m = /(?:youtu\.be\/|youtube\.com\/(?:embed\/|v\/|watch\?v=|watch\?[^#\s]*?&v=))([^&]{11})/.exec(text);
  return m ? m[1] : text;
}

export const VIDEO_THUMBNAIL_ORIGIN = "https://img.youtube.com";

/** The address of a video's thumbnail image of the given file name (mqdefault.jpg, …). */
export function videoThumbnail(id: string, file: string): string {
  return `${VIDEO_THUMBNAIL_ORIGIN}/vi/${encodeURIComponent(id)}/${file}`;
}

/** The embedded player's address for a video id. */
export function videoPlayerUrl(id: string): string {
  return `https://www.youtube.com/embed/${encodeURIComponent(id)}?autoplay=1&rel=0`;
}

/**
 * The size a background image is drawn at: the longer side at most 1600 px,
 * the aspect ratio kept, fractions cut to whole pixels.
 */
export function backgroundImageSize(width: number, height: number): { width: number; height: number } {
  let w = width;
  let h = height;
  if (w > h && w > BACKGROUND_MAX_SIDE) {
    h = (h * BACKGROUND_MAX_SIDE) / w;
    w = BACKGROUND_MAX_SIDE;
  } else if (h > BACKGROUND_MAX_SIDE) {
    w = (w * BACKGROUND_MAX_SIDE) / h;
    h = BACKGROUND_MAX_SIDE;
  }
  return { width: Math.trunc(w), height: Math.trunc(h) };
}

/** The hue (0–359) of a name's initial avatar. */
export function avatarHue(name: string): number {
  let h = 0;
  for (let i = 0; i < name.length; i++) h = name.charCodeAt(i) + ((h << 5) - h);
  return Math.abs(h) % 360;
}

/** The avatar's ground and letter colours on a light or a dark section. */
export function avatarColours(name: string, dark: boolean): { background: string; color: string } {
  const hue = avatarHue(name);
  return dark
    ? { background: `hsl(${hue}, 40%, 25%)`, color: `hsl(${hue}, 60%, 75%)` }
    : { background: `hsl(${hue}, 50%, 92%)`, color: `hsl(${hue}, 45%, 40%)` };
}

/**
 * The address a link of the site may carry: one beginning "#" (a section of
 * the page), "/" (a page of this site) or "http://" / "https://"; null for
 * anything else ("javascript:", "data:", "mailto:", a bare word), which is
 * then shown as text.
 */
export function allowedHref(link: unknown): string | null {
  if (typeof link !== "string" || link === "") return null;
  if (link.startsWith("#") || link.startsWith("/")) return link;
  return /^https?:\/\//i.test(link) ? link : null;
}

/** What the colour fields show while a section has no colour of its own (nothing is stored). */
export const DESIGN_FIELD_SHOWN = { backgroundColor: "#ffffff", textColor: "#000000" } as const;

const SIX_DIGIT_HEX = /^#[0-9a-fA-F]{6}$/;

export function isSixDigitHex(value: unknown): value is string {
  return typeof value === "string" && SIX_DIGIT_HEX.test(value);
}

/**
 * The accent with an alpha byte appended ("#2563eb" + "15"), or undefined
 * when the accent is not six-digit hex (no tint rather than a broken colour).
 */
export function tint(accent: unknown, alpha: string): string | undefined {
  return isSixDigitHex(accent) ? accent + alpha : undefined;
}

/** A settings or content value as text; empty and non-text values give the fallback. */
export function textOr(value: unknown, fallback: string): string {
  return typeof value === "string" && value !== "" ? value : fallback;
}

/** True for a section ground that draws dark: "#18181b" or "#09090b" (case-insensitive). */
export function isDarkGround(background: string, extra: readonly string[] = []): boolean {
  const lower = background.toLowerCase();
  return lower === "#18181b" || lower === "#09090b" || extra.includes(lower);
}

/** The value the hero's "BULLETIN" link stands for. */
export const BULLETIN_LINK = "BULLETIN";

/**
 * Where the hero's button leads: "BULLETIN" stands for the public bulletin
 * page, which this front end does not have, so it leads nowhere (null); an
 * empty link is "#"; other links pass the allow-list.
 */
export function heroButtonHref(buttonLink: unknown): string | null {
  if (buttonLink === BULLETIN_LINK) return null;
  if (typeof buttonLink !== "string" || buttonLink === "") return "#";
  return allowedHref(buttonLink);
}

/** The member check's and the contact form's number field: digits only, at most 11, with hyphens. */
export function formatPhoneInput(text: string): string {
  const digits = text.replace(/\D/g, "").slice(0, 11);
  if (digits.length <= 3) return digits;
  if (digits.length <= 7) return `${digits.slice(0, 3)}-${digits.slice(3)}`;
  return `${digits.slice(0, 3)}-${digits.slice(3, 7)}-${digits.slice(7)}`;
}

export const MOBILE_NUMBER = /^01[016789]-\d{3,4}-\d{4}$/;

/** The map service's place search for an address (opened in a new window). */
export function mapSearchUrl(address: string): string {
  return `https://map.kakao.com/link/search/${encodeURIComponent(address)}`;
}

/**
 * The index in `body` (the sections below the header) that a "#" menu link
 * leads to, or -1: the key is the link without its "#", in lower case; an
 * empty key and "home" mean the first section; otherwise the first section
 * whose type in lower case, or whose id, equals the key.
 */
export function menuTargetIndex(body: ReadonlyArray<{ id: string; type: string }>, link: string): number {
  if (body.length === 0) return -1;
  const key = link.slice(1).toLowerCase();
  if (key === "" || key === "home") return 0;
  return body.findIndex((s) => s.type.toLowerCase() === key || s.id === key);
}
