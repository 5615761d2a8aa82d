// The image library as a shared object: its entry points come from kivoimg_impl.
