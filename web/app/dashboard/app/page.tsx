import { MembersAppPage } from "@/components/outreach/app-page";

export default function Page() {
  return <MembersAppPage />;
}
