// Static export of the front end. The files in out/ are embedded into the
// desktop executable (tools/gen-assets.mjs); nothing is served by a Next.js
// server, so only features that work in a static export may be used.

/** @type {import('next').NextConfig} */
const nextConfig = {
  output: "export",
  // "/dashboard" is exported as "/dashboard.html" (the shell resolves
  // path, path + ".html", path + "/index.html", then "/index.html").
  trailingSlash: false,
  images: { unoptimized: true },
  reactStrictMode: true,
  poweredByHeader: false,
  devIndicators: false,
  turbopack: { root: import.meta.dirname },
  // The types are checked once, by the test command's own step (tsc over
  // web/ and bench/); the export does not check them a second time.
  typescript: { ignoreBuildErrors: true },
};

export default nextConfig;
