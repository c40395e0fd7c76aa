import { SermonsPage } from "@/components/outreach/sermons-page";

export default function Page() {
  return <SermonsPage />;
}
