import { Suspense } from "react";

import { MemberListPage } from "@/components/members/member-list-page";

export default function MembersPage() {
  return (
    <Suspense>
      <MemberListPage />
    </Suspense>
  );
}
