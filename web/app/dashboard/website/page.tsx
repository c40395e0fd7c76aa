import { WebsiteBuilder } from "@/components/website/builder/website-builder";

export default function WebsitePage() {
  return <WebsiteBuilder />;
}
