// Tailwind CSS 4 through its PostCSS plugin; no other transforms.
const config = {
  plugins: {
    "@tailwindcss/postcss": {},
  },
};

export default config;
