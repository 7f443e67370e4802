// The three tables the page runs on, fetched past any cache of an older build.

// The build tag names what was built, so an unchanged build is answered from the
// cache and a new one never is; without it, the clock defeats every cache.
async function buildTag() {
  try {
    const r = await fetch('./build.json');
    const v = r.ok ? (await r.json())?.v : undefined;
    if (v !== undefined && v !== null && v !== '') return v;
  } catch { /* the clock below */ }
  return Date.now();
}

// { exam, course, spec }; a table that cannot be fetched or read stops start-up.
export async function loadTables() {
  const tag = await buildTag();
  const table = async (name) => {
    const r = await fetch(`./${name}?v=${tag}`);
    if (!r.ok) throw new Error(`${name}: ${r.status}`);
    return r.json();
  };
  const [exam, course, spec] = await Promise.all([table('exam.json'), table('course.json'), table('drone.json')]);
  return { exam, course, spec };
}
