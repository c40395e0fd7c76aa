import { RecordsPage } from "@/components/records/records-page";

export default function Page() {
  return <RecordsPage />;
}
