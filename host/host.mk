# Desktop program.
