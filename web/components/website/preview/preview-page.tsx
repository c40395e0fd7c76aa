"use client";
// The page at /preview. Opened on its own it reads the site's row and
// sections from this PC's database once. Inside the website builder's frame
// it shows the draft the builder sends instead (the frame does not reach
// the native side), starting with the first draft message.
import { useEffect, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { sectionFromRow } from "@/lib/website/draft";
import type { WebsiteSection } from "@/lib/website/registry";
import { getWebsite, getWebsiteSections } from "@/lib/website/data";

import { useBuilderMessages } from "./builder-messages";
import { SiteRenderer } from "./site-renderer";

const DEFAULT_SITE_KEY = "preview";

function inFrame(): boolean {
  try {
    return window.self !== window.top;
  } catch {
    return true;
  }
}

export function PreviewPage() {
  const db = useDb();
  const messages = useBuilderMessages();
  const [framed] = useState(() => typeof window !== "undefined" && inFrame());
  const [page, setPage] = useState<{ sections: WebsiteSection[]; subdomain: string; ready: boolean }>({
    sections: [],
    subdomain: DEFAULT_SITE_KEY,
    ready: false,
  });

  useEffect(() => {
    if (framed) return;
    let live = true;
    void (async () => {
      let sections: WebsiteSection[] = [];
      let subdomain = DEFAULT_SITE_KEY;
      const site = await getWebsite(db);
      if (site.data) {
        subdomain = site.data.id;
        const rows = await getWebsiteSections(db, site.data.id);
        if (!rows.error) sections = rows.data.map(sectionFromRow);
      }
      if (live) setPage({ sections, subdomain, ready: true });
    })();
    return () => {
      live = false;
    };
  }, [db, framed]);

  const pushed = messages.sections;
  const ready = framed ? pushed !== null : page.ready;
  if (!ready) {
    return (
      <div className="fixed inset-0 flex items-center justify-center bg-white text-3xl text-zinc-400" data-preview-loading>
        <span className="animate-spin">↻</span>
      </div>
    );
  }
  const subdomain = framed ? pushed?.find((s) => s.website_id)?.website_id || DEFAULT_SITE_KEY : page.subdomain;
  return <SiteRenderer initialSections={page.sections} subdomain={subdomain} />;
}
