import { CommunityPage } from "@/components/outreach/community-page";

export default function Page() {
  return <CommunityPage />;
}
