import { PreviewPage } from "@/components/website/preview/preview-page";

export default function Page() {
  return <PreviewPage />;
}
