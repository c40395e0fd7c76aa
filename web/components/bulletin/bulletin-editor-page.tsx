"use client";
// Reads the editor's query parameters once the page is in the browser (the
// export is static), then shows the editor for them.
import { useEffect, useState } from "react";

import { BulletinEditor } from "./bulletin-editor";

export function BulletinEditorPage() {
  const [params, setParams] = useState<{ date: string | null; mode: string | null } | null>(null);
  useEffect(() => {
    const search = new URLSearchParams(window.location.search);
    setParams({ date: search.get("date"), mode: search.get("mode") });
  }, []);
  if (!params) return null;
  return <BulletinEditor dateParam={params.date} modeParam={params.mode} />;
}
