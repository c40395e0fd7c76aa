// "/": the product home page. The shell also shows it for any address
// outside its catalogue.
import { HomePage } from "@/components/marketing/home-page";

export default function Page() {
  return <HomePage />;
}
