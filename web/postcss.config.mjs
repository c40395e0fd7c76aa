// Tailwind CSS 4 through its PostCSS plugin; no other transforms.
export default {
  plugins: {
    "@tailwindcss/postcss": {},
  },
};
