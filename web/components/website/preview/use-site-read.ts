"use client";
// One read of the hosted site service for a widget: made when the widget is
// first drawn and again when the site key changes; an answer that arrives
// after the key changed (or after the widget went away) is dropped.
import { useEffect, useState } from "react";

import { hostedService, siteClient, type HostedSiteClient } from "@/lib/website/hosted-client";

/** The page's client of the hosted service, bound to the site. */
export function clientFor(siteKey: string): HostedSiteClient {
  return siteClient(hostedService(), siteKey);
}

export function useSiteRead<T>(siteKey: string, read: (client: HostedSiteClient) => Promise<T>, empty: T): { data: T; loading: boolean } {
  const [state, setState] = useState<{ key: string | null; data: T }>({ key: null, data: empty });
  useEffect(() => {
    let live = true;
    read(clientFor(siteKey)).then(
      (data) => {
        if (live) setState({ key: siteKey, data });
      },
      () => {
        if (live) setState({ key: siteKey, data: empty });
      },
    );
    return () => {
      live = false;
    };
    // The reader and the empty value are fixed per widget.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [siteKey]);
  return { data: state.key === siteKey ? state.data : empty, loading: state.key !== siteKey };
}
