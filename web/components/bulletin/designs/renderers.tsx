// The map from design id to renderer, and the renderer the editor and the
// picker fall back to for any other id.
import type { ReactElement } from "react";

import type { BulletinDesignProps, DesignId } from "@/lib/bulletin";

import { ClassicNavyBulletin } from "./classic-navy";
import { CompactBulletin, ModernMinimalBulletin } from "./editorial";
import { MonoLineBulletin, OneColorGreenBulletin } from "./line-skin";
import { SageNatureBulletin } from "./sage-nature";
import { LegacyBulletinLayout, MinimalBulletin } from "./table-designs";
import { WarmCreamBulletin } from "./warm-cream";

/**
 * A renderer: stateless (no hooks), so it may also be called as a function.
 * Every renderer answers a SheetContainer element; calling it as a function
 * (renderDesign) lets React keep the container, its print style and the
 * sheets in place when the design changes, instead of rebuilding them.
 */
export type BulletinRenderer = (props: BulletinDesignProps) => ReactElement;

export const designRenderers: Readonly<Record<DesignId, BulletinRenderer>> = {
  "classic-navy": ClassicNavyBulletin,
  "warm-cream": WarmCreamBulletin,
  "modern-minimal": ModernMinimalBulletin,
  "sage-nature": SageNatureBulletin,
  "mono-line": MonoLineBulletin,
  "one-color-green": OneColorGreenBulletin,
  compact: CompactBulletin,
  minimal: MinimalBulletin,
};

function rendererOf(id: string): BulletinRenderer | undefined {
  return Object.prototype.hasOwnProperty.call(designRenderers, id) ? designRenderers[id as DesignId] : undefined;
}

/** The editor's renderer: `legacy` and unknown ids show the editor's own table layout. */
export function editorRenderer(id: string): BulletinRenderer {
  return rendererOf(id) ?? LegacyBulletinLayout;
}

/** The picker's renderer: unknown ids show `classic-navy`. */
export function pickerRenderer(id: string): BulletinRenderer {
  return rendererOf(id) ?? ClassicNavyBulletin;
}

/** The sheets of a design for the editor's canvas, reusing the previous design's container. */
export function renderDesign(id: string, props: BulletinDesignProps): ReactElement {
  return editorRenderer(id)(props);
}

export { LegacyBulletinLayout };
