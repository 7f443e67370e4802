// The desktop host's content security policy forbids evaluating text as script
// ('wasm-unsafe-eval' only), and embind names its error classes through
// `new Function`, so the module would not even start there. The same named
// wrapper, built without eval:
mergeInto(LibraryManager.library, {
  $createNamedFunction__deps: ['$makeLegalFunctionName'],
  $createNamedFunction: function (name, body) {
    name = makeLegalFunctionName(name);
    return {
      [name]: function () {
        return body.apply(this, arguments);
      },
    }[name];
  },
});
