/** The colour themes. Their colours live in the stylesheet, one rule per id, in this order. */

export interface ThemeInfo {
  id: string;
  name: string;
  cat: string;
  dark: boolean;
}

const D = true;
const L = false;

export const themes: readonly ThemeInfo[] = [
  { id: "abyss", name: "Abyss", cat: "Dark", dark: D },
  { id: "amber", name: "Amber", cat: "Extreme & Retro", dark: D },
  { id: "aqua", name: "Aqua", cat: "Light & Clean", dark: L },
  { id: "arctic", name: "Arctic", cat: "Light & Clean", dark: L },
  { id: "azure", name: "Azure", cat: "Light & Clean", dark: L },
  { id: "brutalist", name: "Brutalist", cat: "Extreme & Retro", dark: L },
  { id: "candy", name: "Candy", cat: "Vibrant", dark: L },
  { id: "cobalt", name: "Cobalt", cat: "Dark", dark: D },
  { id: "coffee", name: "Coffee", cat: "Elegant & Editorial", dark: L },
  { id: "contrast", name: "High Contrast", cat: "Extreme & Retro", dark: D },
  { id: "corporate", name: "Corporate", cat: "Light & Clean", dark: L },
  { id: "denim", name: "Denim", cat: "Light & Clean", dark: L },
  { id: "dracula", name: "Dracula", cat: "Dark", dark: D },
  { id: "editorial", name: "Editorial", cat: "Elegant & Editorial", dark: L },
  { id: "elegant", name: "Elegant", cat: "Elegant & Editorial", dark: L },
  { id: "forest", name: "Forest", cat: "Dark", dark: D },
  { id: "glass", name: "Glass", cat: "Vibrant", dark: D },
  { id: "graphite", name: "Graphite", cat: "Dark", dark: D },
  { id: "honey", name: "Honey", cat: "Vibrant", dark: L },
  { id: "ink", name: "Ink", cat: "Extreme & Retro", dark: L },
  { id: "ios", name: "Cupertino", cat: "Light & Clean", dark: L },
  { id: "luxe", name: "Luxe", cat: "Elegant & Editorial", dark: D },
  { id: "material", name: "Material", cat: "Light & Clean", dark: L },
  { id: "midnight", name: "Midnight", cat: "Dark", dark: D },
  { id: "minimal", name: "Minimal", cat: "Light & Clean", dark: L },
  { id: "mint", name: "Mint", cat: "Light & Clean", dark: L },
  { id: "mocha", name: "Mocha", cat: "Dark", dark: D },
  { id: "navy", name: "Navy", cat: "Dark", dark: D },
  { id: "neon", name: "Neon", cat: "Extreme & Retro", dark: D },
  { id: "nord", name: "Nord", cat: "Dark", dark: D },
  { id: "ocean", name: "Ocean", cat: "Light & Clean", dark: L },
  { id: "organic", name: "Organic", cat: "Elegant & Editorial", dark: L },
  { id: "periwinkle", name: "Periwinkle", cat: "Light & Clean", dark: L },
  { id: "plum", name: "Plum", cat: "Dark", dark: D },
  { id: "retro", name: "Retro", cat: "Extreme & Retro", dark: D },
  { id: "rose", name: "Rose", cat: "Vibrant", dark: L },
  { id: "rosepine", name: "Rosé Pine", cat: "Dark", dark: D },
  { id: "sapphire", name: "Sapphire", cat: "Light & Clean", dark: L },
  { id: "skeuomorphic", name: "Skeuomorphic", cat: "Vibrant", dark: L },
  { id: "solarized", name: "Solarized", cat: "Light & Clean", dark: L },
  { id: "sunset", name: "Sunset", cat: "Vibrant", dark: L },
  { id: "teal", name: "Teal", cat: "Light & Clean", dark: L },
  { id: "terracotta", name: "Terracotta", cat: "Elegant & Editorial", dark: L },
  { id: "vaporwave", name: "Vaporwave", cat: "Extreme & Retro", dark: D },
];

/** The categories in the order of their first appearance in `themes`. */
export const themeCategories: readonly string[] = [...new Set(themes.map((t) => t.cat))];
