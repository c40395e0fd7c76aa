import { DocumentsPage } from "@/components/compliance/generator-page";

export default function Page() {
  return <DocumentsPage />;
}
