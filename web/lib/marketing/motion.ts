// The product pages' motion figures, in one place so that every page moves
// alike: seconds and pixels, as the animation library takes them.

/** Hero content and revealed sections fade in while rising this far. */
export const RISE = { distance: 24, duration: 0.55 } as const;

/** Starts of the home hero's badge, heading, paragraph, buttons and note. */
export const HERO_DELAYS = { badge: 0, heading: 0.08, lead: 0.16, actions: 0.24, note: 0.3 } as const;

/** The home hero's dashboard mock-up rises further, later and slower. */
export const HERO_SHOT = { distance: 48, duration: 0.7, delay: 0.38 } as const;

/** A section reveals once it has come this far into the view. */
export const REVEAL_MARGIN_PX = 80;

/** Cards of a grid reveal one after another, this far apart. */
export const STAGGER = 0.08;

/** The carousel's visual: the old one leaves upwards, then the new one enters from below. */
export const CAROUSEL_SWAP = { exitRise: 8, enterFrom: 12, duration: 0.3 } as const;

/** The privacy diagram's dot runs down its line once in this time. */
export const PRIVACY_DOT_PERIOD = 1.8;

/** The viewport margin that starts a reveal `REVEAL_MARGIN_PX` inside the view's bottom. */
export const REVEAL_VIEWPORT_MARGIN = `0px 0px -${REVEAL_MARGIN_PX}px 0px`;
