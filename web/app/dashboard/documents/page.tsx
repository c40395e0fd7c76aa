import { GeneratorPage } from "@/components/compliance/generator-page";

export default function Page() {
  return <GeneratorPage />;
}
