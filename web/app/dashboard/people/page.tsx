import { Suspense } from "react";

import { MemberListPage } from "@/components/members/member-list-page";

export default function PeoplePage() {
  return (
    <Suspense>
      <MemberListPage />
    </Suspense>
  );
}
