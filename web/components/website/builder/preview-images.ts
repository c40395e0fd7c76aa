// Background images travel to the preview frame as short blob: addresses
// instead of their data URLs. A draft with five 1600 px backgrounds is about
// 2 MB, and the whole draft is posted to the frame on every keystroke:
// copying those megabytes into the frame each time took hundreds of
// milliseconds. Each data URL is turned into a blob of the same bytes once;
// the frame (same origin) shows it by its address. The draft itself, and so
// what is saved, keeps the data URLs.
import type { WebsiteSection } from "@/lib/website/registry";

function blobOf(dataUrl: string): Blob | null {
  const comma = dataUrl.indexOf(",");
  const head = dataUrl.slice(5, comma);
  if (comma < 0 || !head.endsWith(";base64")) return null;
  try {
    const binary = atob(dataUrl.slice(comma + 1));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return new Blob([bytes], { type: head.slice(0, -";base64".length) });
  } catch {
    return null;
  }
}

export interface PreviewImages {
  /** The sections with their data-URL backgrounds replaced by blob addresses. */
  forFrame(sections: readonly WebsiteSection[]): WebsiteSection[];
  /** Frees every address. */
  dispose(): void;
}

export function createPreviewImages(): PreviewImages {
  const addresses = new Map<string, string>();
  return {
    forFrame(sections) {
      const used = new Set<string>();
      const out = sections.map((s) => {
        const image = s.settings?.backgroundImage;
        if (typeof image !== "string" || !image.startsWith("data:")) return s;
        used.add(image);
        let address = addresses.get(image);
        if (!address) {
          const blob = blobOf(image);
          if (!blob) return s;
          address = URL.createObjectURL(blob);
          addresses.set(image, address);
        }
        return { ...s, settings: { ...s.settings, backgroundImage: address } };
      });
      // Images no longer in the draft: the frame drops them with this message.
      for (const [image, address] of addresses) {
        if (!used.has(image)) {
          addresses.delete(image);
          setTimeout(() => URL.revokeObjectURL(address), 5_000);
        }
      }
      return out;
    },
    dispose() {
      for (const address of addresses.values()) URL.revokeObjectURL(address);
      addresses.clear();
    },
  };
}
