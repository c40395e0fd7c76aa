import { DocumentsPage } from "@/components/documents/documents-page";

export default function Page() {
  return <DocumentsPage />;
}
