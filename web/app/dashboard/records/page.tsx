import { RecordsPage } from "@/components/documents/documents-page";

export default function Page() {
  return <RecordsPage />;
}
